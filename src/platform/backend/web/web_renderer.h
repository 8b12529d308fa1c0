// Frame drawing on the page's 2D canvas: the same camera mapping, sprites, text,
// lettering and overlay as the desktop renderer, drawn by the browser. Sprites are
// uploaded to the page once and forgotten when their owner is gone.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/draw_list.h"

namespace tf::web {

class WebRenderer final : public Renderer {
public:
    // Canvas: frames are drawn at the canvas's own size (the page sizes it to the
    // screen). FollowFrame: the canvas is resized to each frame's screen size (a
    // scenario run, whose screen is set by the scenario).
    enum class Size { Canvas, FollowFrame };
    explicit WebRenderer(Size size = Size::Canvas) : size_(size) {}
    ~WebRenderer() override;
    void Render(const DrawList& list) override;
    // Keeps the last frame as the page's picture of that name (for tests).
    bool SavePng(const std::string& path, std::string& error) override;
    std::uint64_t renders() const { return renders_; }

private:
    struct Uploaded {
        std::weak_ptr<const SpriteData> owner;
        int id = 0;  // 0: nothing to draw (an empty or failed sprite)
    };
    int SpriteId(const Sprite& sprite);
    void DrawSpriteAt(const Sprite& sprite, float x, float y, float w, float h, Color tint);
    void ForgetDeadSprites();

    std::unordered_map<const SpriteData*, Uploaded> sprites_;
    Size size_;
    int nextId_ = 1;
    std::uint64_t renders_ = 0;
};

}  // namespace tf::web
