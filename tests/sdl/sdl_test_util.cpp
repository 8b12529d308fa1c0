// Window creation and PNG read-back for the SDL tests.
#include "sdl_test_util.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tf::test {

// Opens hidden SDL windows, queues synthetic pointer moves and turns image files or rendered
// frames into RGB arrays that tests can compare. Snapshot goes through the disk: the renderer
// saves a PNG, LoadPng decodes it, and the file is removed. LoadPng reports failure only as a
// zero-sized picture, which LoadPicture and Snapshot turn into a test failure. These checks do not
// stop the test, so a caller can still receive a null platform or an empty picture.
std::unique_ptr<sdl::SdlPlatform> MakePlatform(int width, int height) {
    std::string error;
    sdl::WindowOptions o;
    o.width = width;
    o.height = height;
    o.visible = false;
    o.resizable = true;
    auto p = sdl::SdlPlatform::Create(o, error);
    EXPECT_TRUE(p) << error;
    return p;
}

Picture LoadPng(const std::string& path) {
    Picture pic;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return pic;
    // One fixed 32-bit layout, whatever the file holds, makes the shifts below valid: red in bits
    // 16-23, green 8-15, blue 0-7.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return pic;
    pic.width = s->w;
    pic.height = s->h;
    for (int y = 0; y < s->h; ++y) {
        // The pitch counts bytes and may include padding, so rows are stepped in bytes before the
        // cast.
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            pic.pixels.push_back({static_cast<int>((row[x] >> 16) & 255), static_cast<int>((row[x] >> 8) & 255),
                                  static_cast<int>(row[x] & 255)});
    }
    SDL_FreeSurface(s);
    return pic;
}

void PushMouseMotion(SDL_Window* window, int x, int y) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = x;
    m.motion.y = y;
    m.motion.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&m);
}

Picture LoadPicture(const std::string& path) {
    Picture pic = LoadPng(path);
    EXPECT_GT(pic.width, 0) << path << ": " << IMG_GetError();
    return pic;
}

Picture Snapshot(Renderer& renderer) {
    // The process id keeps test processes running in parallel from overwriting each other's frame.
    std::string path = ::testing::TempDir() + "sdl_frame_" + std::to_string(::getpid()) + ".png";
    std::string error;
    EXPECT_TRUE(renderer.SavePng(path, error)) << error;
    Picture pic = LoadPng(path);
    EXPECT_GT(pic.width, 0) << IMG_GetError();
    std::remove(path.c_str());
    return pic;
}

Sprite SolidSprite(Color c, Vec2 worldSize, int w, int h) {
    auto s = std::make_shared<SpriteData>();
    s->width = w;
    s->height = h;
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Nothing clamps, so components
    // must lie in 0..1.
    auto b = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    s->pixels.assign(static_cast<std::size_t>(w) * h, PackRGBA(b(c.r), b(c.g), b(c.b), b(c.a)));
    s->worldSize = worldSize;
    return s;
}

}  // namespace tf::test
