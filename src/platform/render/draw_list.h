// What one frame draws, in drawing order, handed from the engine to a back end.
// World items are in world units (y up); overlay items in screen pixels with the
// origin at the top-left corner, as immediate-mode overlay drawing is addressed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/components.h"
#include "platform/render/sprite.h"

namespace tf {

struct DrawItem {
    enum class Kind { Sprite, Text } kind = Kind::Sprite;
    // Which object (and which of its graphics) this is, the same from frame to frame,
    // so a back end can tell what moved, changed, came or went.
    std::uint64_t key = 0;
    Sprite sprite;
    Rect world;  // lower-left corner and size, world units
    Color color;
    // Text only.
    std::string text;
    Vec3 anchor;       // world position of the label
    float fontSize = 0;  // world units after scaling
    TextAlign align = TextAlign::Center;
    bool bold = true, shadow = true;
    Color outline{0, 0, 0, 0};
    friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

struct OverlayItem {
    Rect screen;  // pixels, origin top-left
    Sprite sprite;
    Color color;
    int depth = 0;
    friend bool operator==(const OverlayItem&, const OverlayItem&) = default;
};

struct DrawList {
    Color clearColor;
    float orthographicSize = 570;
    Vec2 cameraPosition;
    int screenWidth = 0, screenHeight = 0;
    std::vector<DrawItem> items;
    std::vector<OverlayItem> overlay;  // drawn after items, deepest first
    // The whole picture must be drawn again (first frame, exposed or resized window,
    // lost textures); otherwise a back end may redraw only what differs from the
    // list it drew last.
    bool fullRedraw = false;
};

// A back end that can draw frames.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(const DrawList& list) = 0;
    // Writes the last rendered frame as a PNG; false with a message on failure.
    virtual bool SavePng(const std::string& path, std::string& error) = 0;
};

}  // namespace tf
