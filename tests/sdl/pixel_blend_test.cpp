// Pictures blended by hand must give the very pixels SDL's own blitters give: every
// source value over every alpha, over a spread of frame values, with and without
// modulation, into XRGB and ARGB frames; and a picture cut by the clip and the
// frame's edges lands where SDL puts it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend/sdl/pixel_blend.h"

namespace tf::sdl {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr MakeSurface(int w, int h, Uint32 format) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}
std::uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}
PixelFrame FrameOf(SDL_Surface* s) { return {Row(s, 0), s->pitch / 4, s->w, s->h}; }

// SDL's blit of src over dst (with the surface's clip), then the same by hand over a
// copy; the number of pixels that differ (in the bits the frame's format keeps).
long Mismatches(SDL_Surface* src, SDL_Surface* dst, IntRect clip, int x, int y, Modulation mod) {
    SurfacePtr mine = MakeSurface(dst->w, dst->h, dst->format->format);
    for (int row = 0; row < dst->h; ++row) std::copy(Row(dst, row), Row(dst, row) + dst->w, Row(mine.get(), row));
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(src, mod.r, mod.g, mod.b);
    SDL_SetSurfaceAlphaMod(src, mod.a);
    SDL_Rect sdlClip{clip.x, clip.y, clip.w, clip.h};
    SDL_SetClipRect(dst, &sdlClip);
    SDL_Rect at{x, y, src->w, src->h};
    EXPECT_EQ(SDL_BlitSurface(src, nullptr, dst, &at), 0) << SDL_GetError();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(src->w) * src->h);
    for (int row = 0; row < src->h; ++row) std::copy(Row(src, row), Row(src, row) + src->w, pixels.begin() + row * src->w);
    BlendPicture(FrameOf(mine.get()), clip, {pixels.data(), src->w, src->h}, x, y, mod);
    const std::uint32_t kept = dst->format->Amask ? 0xffffffffu : 0x00ffffffu;
    long n = 0;
    for (int row = 0; row < dst->h; ++row)
        for (int col = 0; col < dst->w; ++col) n += ((Row(dst, row)[col] ^ Row(mine.get(), row)[col]) & kept) != 0;
    return n;
}

TEST(PixelBlendTest, EveryValueBlendsAsSdlBlendsIt) {
    // Row a * 256 + s holds source value s (and 255 - s, and a frame value) at alpha a;
    // column j holds frame value 3 j in every channel, alpha 255 - 3 j.
    constexpr int kW = 86, kH = 65536;
    struct Case {
        const char* name;
        Uint32 frameFormat;
        Modulation mod;
    };
    const Case cases[] = {
        {"plain, XRGB frame", SDL_PIXELFORMAT_RGB888, {}},
        {"plain, ARGB frame", SDL_PIXELFORMAT_ARGB8888, {}},
        {"tinted", SDL_PIXELFORMAT_RGB888, {200, 120, 255, 255}},
        {"faded", SDL_PIXELFORMAT_RGB888, {255, 255, 255, 100}},
        {"tinted and faded, ARGB frame", SDL_PIXELFORMAT_ARGB8888, {90, 255, 30, 180}},
        {"faded out", SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 0}},
    };
    SurfacePtr src = MakeSurface(kW, kH, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_TRUE(src);
    for (int y = 0; y < kH; ++y)
        for (int j = 0; j < kW; ++j) {
            const std::uint32_t a = y >> 8, s = y & 255, d = 3 * j;
            Row(src.get(), y)[j] = s << 24 | (255 - s) << 16 | d << 8 | a;
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr dst = MakeSurface(kW, kH, c.frameFormat);
        ASSERT_TRUE(dst);
        for (int y = 0; y < kH; ++y)
            for (int j = 0; j < kW; ++j) {
                const std::uint32_t d = 3 * j, s = y & 255;
                Row(dst.get(), y)[j] = (255 - d) << 24 | d << 16 | d << 8 | s;
            }
        EXPECT_EQ(Mismatches(src.get(), dst.get(), {0, 0, kW, kH}, 0, 0, c.mod), 0);
    }
}

TEST(PixelBlendTest, APictureCutByTheClipAndTheEdgesLandsWhereSdlPutsIt) {
    struct Case {
        const char* name;
        IntRect clip;
        int x, y;
    };
    const Case cases[] = {
        {"inside", {0, 0, 64, 48}, 10, 7},
        {"cut by the clip", {15, 12, 20, 9}, 10, 7},
        {"over the top-left corner", {0, 0, 64, 48}, -9, -5},
        {"over the bottom-right corner", {0, 0, 64, 48}, 50, 40},
        {"clip beside the picture", {40, 0, 20, 48}, 2, 3},
    };
    SurfacePtr src = MakeSurface(23, 17, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_TRUE(src);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            Row(src.get(), y)[x] = static_cast<std::uint32_t>(x * 11) << 24 | static_cast<std::uint32_t>(y * 15) << 16 |
                                   0x8000u | static_cast<std::uint32_t>((x * y * 7 + x) & 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Modulation mod : {Modulation{}, Modulation{255, 128, 255, 200}}) {
            SurfacePtr dst = MakeSurface(64, 48, SDL_PIXELFORMAT_RGB888);
            ASSERT_TRUE(dst);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) Row(dst.get(), y)[x] = static_cast<std::uint32_t>(0x203040 + x * 3 + y * 0x300);
            EXPECT_EQ(Mismatches(src.get(), dst.get(), c.clip, c.x, c.y, mod), 0);
        }
    }
}

}  // namespace
}  // namespace tf::sdl
