// tilefall-icons DIR: writes the game's icon into DIR/NxN/apps/tilefall.png for the
// sizes of the hicolor icon theme, so the desktop entry has the window's icon.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/art/app_icon.h"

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
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon->pixels.data()), icon->width,
                                                            icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA8888);
        std::string file = (dir / "tilefall.png").string();
        if (!s || IMG_SavePNG(s, file.c_str()) != 0) {
            std::fprintf(stderr, "tilefall-icons: cannot write %s: %s\n", file.c_str(), SDL_GetError());
            if (s) SDL_FreeSurface(s);
            return 1;
        }
        SDL_FreeSurface(s);
    }
    return 0;
}
