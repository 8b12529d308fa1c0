// tilefall-icons DIR: writes the game's icon into DIR/NxN/apps/tilefall.png for the
// sizes of the hicolor icon theme, so the desktop entry has the window's icon, and
// DIR/maskable-512.png for the web app: an icon whose shape the phone cuts out
// (a circle, a squircle), so the game's icon sits within its middle 62 %, inside the
// safe circle of 80 %, on a full square of the page's background colour.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/art/app_icon.h"
#include "platform/backend/sdl/png_file.h"

namespace {

std::vector<std::uint8_t> Bytes(const tf::Sprite& icon) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(icon->Pixels().size() * 4);
    for (std::uint32_t p : icon->Pixels())
        for (int shift : {24, 16, 8, 0}) rgba.push_back(static_cast<std::uint8_t>(p >> shift));
    return rgba;
}

// The icon over a square of the page's background (#0d0b24), centred, `share` of its side.
std::vector<std::uint8_t> Maskable(int size, double share) {
    const int inner = static_cast<int>(size * share);
    const int offset = (size - inner) / 2;
    const std::vector<std::uint8_t> icon = Bytes(tf::art::AppIcon(inner));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
    const std::uint8_t back[3] = {0x0d, 0x0b, 0x24};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * size + x) * 4];
            double a = 0;
            const std::uint8_t* i = nullptr;
            if (x >= offset && y >= offset && x < offset + inner && y < offset + inner) {
                i = &icon[(static_cast<std::size_t>(y - offset) * inner + (x - offset)) * 4];
                a = i[3] / 255.0;
            }
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((i ? i[c] : 0) * a + back[c] * (1 - a) + 0.5);
            o[3] = 255;
        }
    return out;
}

}  // namespace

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
        const std::vector<std::uint8_t> rgba = Bytes(icon);
        std::string file = (dir / "tilefall.png").string(), error;
        if (!tf::sdl::WritePng(file, icon->width, icon->height, 4, rgba, error)) {
            std::fprintf(stderr, "tilefall-icons: %s\n", error.c_str());
            return 1;
        }
    }
    std::string error;
    if (!tf::sdl::WritePng((std::filesystem::path(argv[1]) / "maskable-512.png").string(), 512, 512, 4, Maskable(512, 0.62),
                           error)) {
        std::fprintf(stderr, "tilefall-icons: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
