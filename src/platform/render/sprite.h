// A sprite: a picture in RGBA pixels with its size in world units and its pivot.
// Sprites are immutable values shared by pointer; back ends upload them lazily,
// and pictures that can be drawn again are drawn lazily too.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tf {

struct SpriteData {
    std::string name;
    int width = 0, height = 0;           // pixels
    // RGBA8888, row 0 at the top, premultiplied: no. Empty until first asked for
    // when the sprite draws them on demand (draw is set); read them through Pixels().
    mutable std::vector<std::uint32_t> pixels;
    // Draws the pixels on demand: a scene can be built (sizes, pivots) before, or
    // without, drawing pictures, and a back end can free them once uploaded.
    std::function<std::vector<std::uint32_t>()> draw;
    Vec2 worldSize{64, 64};              // size when drawn at scale 1
    Vec2 pivot{0.5f, 0.5f};              // 0,0 = lower-left corner
    // Lettering drawn by the back end over the pixels (which may be empty), filling
    // the sprite's box: big bold words with an outline, such as praise texts.
    std::string lettering;
    Color letteringColor = Color::White();
    Color letteringOutline{0, 0, 0, 1};

    // The pixels, drawn now if they were not yet. Main thread only.
    const std::vector<std::uint32_t>& Pixels() const {
        if (pixels.empty() && draw) pixels = draw();
        return pixels;
    }
    // Frees the pixels of a sprite that can draw them again (after an upload).
    void ReleasePixels() const {
        if (draw) std::vector<std::uint32_t>().swap(pixels);
    }
};

using Sprite = std::shared_ptr<const SpriteData>;

inline std::uint32_t PackRGBA(int r, int g, int b, int a) {
    auto c = [](int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a);
}

}  // namespace tf
