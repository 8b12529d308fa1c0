// Shared helpers of the SDL tests: an off-screen window, and the last frame read back
// from the PNG the renderer wrote, so checks see exactly what a screenshot holds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_platform.h"

namespace tf::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // row 0 at the top
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A hidden window of the given size; fails the test if none can be made.
std::unique_ptr<sdl::SdlPlatform> MakePlatform(int width, int height);
// Reads a PNG file; fails the test if it cannot.
Picture LoadPicture(const std::string& path);
// Saves the last frame to a temporary PNG and loads it back.
Picture Snapshot(Renderer& renderer);
// Puts a pointer move to window pixel (x, y) into the window's event queue.
void PushMouseMotion(SDL_Window* window, int x, int y);
// A PNG file's pixels; an empty picture if it cannot be read.
Picture LoadPng(const std::string& path);
// A sprite of one colour, w x h pixels.
Sprite SolidSprite(Color c, Vec2 worldSize, int w = 2, int h = 2);

}  // namespace tf::test
