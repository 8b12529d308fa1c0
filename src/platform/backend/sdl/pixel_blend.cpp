/*
 * Composites pictures and single-value rectangles into a frame in system memory, one visible row
 * at a time. Both entry points first cut the rectangle to the clip and the frame, so the row loops
 * run without bounds checks. Each row then takes one of two paths, plain or modulated, whose
 * formulas round differently. Nothing is kept between calls; only the frame's pixels change.
 */
#include "platform/backend/sdl/pixel_blend.h"

#include <algorithm>
#include <vector>

namespace tf::sdl {
namespace {

// Integer division truncating toward zero, as C's: a negative difference rounds up.
inline int Blend(int s, int d, int a) { return d + (s - d) * a / 255; }

// The two words differ in layout: red is the top byte of the source but bits 16 to 23 of the
// frame. Each result lies between s and d, so the channels need no mask before they are packed.
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
    const int a = static_cast<int>(s & 0xff);
    const int r = Blend(static_cast<int>(s >> 24), static_cast<int>((d >> 16) & 0xff), a);
    const int g = Blend(static_cast<int>((s >> 16) & 0xff), static_cast<int>((d >> 8) & 0xff), a);
    const int b = Blend(static_cast<int>((s >> 8) & 0xff), static_cast<int>(d & 0xff), a);
    const int da = static_cast<int>(d >> 24);
    // An opaque frame stays opaque: a = 128 over da = 255 gives 128 + 255 - 128 = 255.
    const int outA = (a + da - a * da / 255) & 0xff;
    return static_cast<std::uint32_t>(outA) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// Red 200 with m.r = 128 becomes 100; at sa = 128 it is premultiplied to 50, and over a frame red
// of 255 the result is 50 + 127 = 177.
inline std::uint32_t ModulatedPixel(std::uint32_t s, std::uint32_t d, Modulation m) {
    int sr = static_cast<int>(s >> 24) * m.r / 255;
    int sg = static_cast<int>((s >> 16) & 0xff) * m.g / 255;
    int sb = static_cast<int>((s >> 8) & 0xff) * m.b / 255;
    const int sa = static_cast<int>(s & 0xff) * m.a / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    // A premultiplied channel is at most sa and the frame's share at most keep, so no sum passes
    // 255 into the next channel.
    const int keep = 255 - sa;
    const int r = sr + keep * static_cast<int>((d >> 16) & 0xff) / 255;
    const int g = sg + keep * static_cast<int>((d >> 8) & 0xff) / 255;
    const int b = sb + keep * static_cast<int>(d & 0xff) / 255;
    const int a = sa + keep * static_cast<int>(d >> 24) / 255;
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// An opaque source pixel replaces the frame's; an empty one leaves it.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = src[i];
        const std::uint32_t a = s & 0xff;
        // The shortcut is exact: at a = 255 the blend formula gives s itself, and the alpha comes
        // out as 255.
        if (a == 0xff)
            dst[i] = 0xff000000u | s >> 8;
        else if (a != 0)
            dst[i] = BlendPixel(s, dst[i]);
    }
}

void ModulatedRow(std::uint32_t* dst, const std::uint32_t* src, int n, Modulation m) {
    for (int i = 0; i < n; ++i)
        if ((src[i] & 0xff) != 0 && m.a != 0) dst[i] = ModulatedPixel(src[i], dst[i], m);
}

void Row(std::uint32_t* dst, const std::uint32_t* src, int n, Modulation m) {
    if (m.none())
        BlendRow(dst, src, n);
    else
        ModulatedRow(dst, src, n, m);
}

// The part of the rectangle at inside both the clip and the frame (empty: w or h <= 0).
IntRect Visible(const PixelFrame& frame, IntRect clip, IntRect at) {
    // With clip x 10 to 60 and a picture 30 wide at x = -5, x0 = 10 and x1 = 25, so w = 15;
    // BlendPicture then starts at picture column 10 - (-5) = 15.
    const int x0 = std::max({clip.x, at.x, 0}), y0 = std::max({clip.y, at.y, 0});
    const int x1 = std::min({clip.x + clip.w, at.x + at.w, frame.width});
    const int y1 = std::min({clip.y + clip.h, at.y + at.h, frame.height});
    return {x0, y0, x1 - x0, y1 - y0};
}

std::uint32_t* FrameRow(const PixelFrame& frame, int x, int y) {
    return frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch + x;
}

}  // namespace

void BlendPicture(const PixelFrame& frame, IntRect clip, const PixelPicture& picture, int x, int y, Modulation mod) {
    const IntRect v = Visible(frame, clip, {x, y, picture.width, picture.height});
    if (v.w <= 0 || v.h <= 0 || !frame.pixels || !picture.pixels) return;
    for (int row = v.y; row < v.y + v.h; ++row)
        Row(FrameRow(frame, v.x, row), picture.pixels + static_cast<std::ptrdiff_t>(row - y) * picture.width + (v.x - x),
            v.w, mod);
}

void BlendUniform(const PixelFrame& frame, IntRect clip, std::uint32_t pixel, IntRect at, Modulation mod) {
    const IntRect v = Visible(frame, clip, at);
    // This must come before the vector: a negative width cast to size_t would ask for a huge row.
    if (v.w <= 0 || v.h <= 0 || !frame.pixels) return;
    // A row of the one value, so each row blends as a picture row does.
    const std::vector<std::uint32_t> row(static_cast<std::size_t>(v.w), pixel);
    for (int y = v.y; y < v.y + v.h; ++y) Row(FrameRow(frame, v.x, y), row.data(), v.w, mod);
}

}  // namespace tf::sdl
