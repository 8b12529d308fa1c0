// tilefall-icons DIR: writes the game's icon into DIR/NxN/apps/tilefall.png for the
// sizes of the hicolor icon theme, so the desktop entry has the window's icon.
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/art/app_icon.h"
#include "platform/backend/sdl/png_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tilefall-icons DIR\n");
        return 2;
    }
    const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    for (int size : sizes) {
        tf::Sprite icon = tf::art::AppIcon(size);
        std::filesystem::path dir = std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::vector<std::uint8_t> rgba;
        rgba.reserve(icon->pixels.size() * 4);
        for (std::uint32_t p : icon->Pixels())
            for (int shift : {24, 16, 8, 0}) rgba.push_back(static_cast<std::uint8_t>(p >> shift));
        std::string file = (dir / "tilefall.png").string(), error;
        if (!tf::sdl::WritePng(file, icon->width, icon->height, 4, rgba, error)) {
            std::fprintf(stderr, "tilefall-icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
