// Blending a picture into a 32-bit frame by hand, with the very arithmetic of SDL's
// software blitters, so that pictures blended here and pictures SDL blends itself
// give the same pixels. SDL's generic blitter for a picture with its own alpha over
// the window's pixels takes about 13 ns a pixel; most of a block is opaque or empty,
// which this copies or skips outright.
#pragma once
#include <cstdint>

#include "platform/backend/sdl/window_placement.h"

namespace tf::sdl {

// Pixels of the frame: 0xAARRGGBB words (the window's XRGB or ARGB surface).
struct PixelFrame {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // words from one row to the next
    int width = 0, height = 0;
};

// A picture: 0xRRGGBBAA words, row after row, no padding.
struct PixelPicture {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

// The picture's colour and alpha modulation (255: none).
struct Modulation {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool none() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// Blends the picture with its top-left corner at (x, y) over the frame, inside clip
// (frame pixels; clipped to the frame too). Without modulation the blend is SDL's
// per-pixel-alpha one, d + (s - d) * a / 255; with it, SDL's modulating one, which
// premultiplies the modulated colour first and rounds differently. The frame's alpha
// byte gets what SDL writes into an ARGB frame.
void BlendPicture(const PixelFrame& frame, IntRect clip, const PixelPicture& picture, int x, int y, Modulation mod);

// The same for a picture of one pixel value stretched over w x h: every pixel of a
// scaled copy of a picture of one value has that value.
void BlendUniform(const PixelFrame& frame, IntRect clip, std::uint32_t pixel, IntRect at, Modulation mod);

}  // namespace tf::sdl
