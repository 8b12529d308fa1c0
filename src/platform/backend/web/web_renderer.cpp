// The canvas renderer. Page side (page/tilefall-page.js): tfPage.sprite*, text,
// lettering and rect calls draw into the visible canvas in device pixels.
#include "platform/backend/web/web_renderer.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

// clang-format off
EM_JS(void, tf_web_upload, (int id, int w, int h, const void* rgba), {
    tfPage.upload(id, w, h, HEAPU8.subarray(rgba, rgba + w * h * 4));
});
EM_JS(void, tf_web_release, (int id), { tfPage.release(id); });
EM_JS(void, tf_web_begin, (float r, float g, float b), { tfPage.begin(r, g, b); });
EM_JS(void, tf_web_sprite, (int id, float x, float y, float w, float h, float r, float g, float b, float a), {
    tfPage.sprite(id, x, y, w, h, r, g, b, a);
});
EM_JS(void, tf_web_rect, (float x, float y, float w, float h, float r, float g, float b, float a), {
    tfPage.rect(x, y, w, h, r, g, b, a);
});
// The trailing underscore in or_ is needed because "or" is an operator word in C++. The first four
// colour values fill the text, the last four outline it.
EM_JS(void, tf_web_text, (const char* text, float x, float y, float line, int align, int bold, int shadow,
                          float r, float g, float b, float a, float or_, float og, float ob, float oa), {
    tfPage.text(UTF8ToString(text), x, y, line, align, bold, shadow, r, g, b, a, or_, og, ob, oa);
});
EM_JS(void, tf_web_lettering, (const char* text, float x, float y, float w, float h,
                               float r, float g, float b, float a, float or_, float og, float ob, float oa), {
    tfPage.lettering(UTF8ToString(text), x, y, w, h, r, g, b, a, or_, og, ob, oa);
});
EM_JS(void, tf_web_rendered, (double count), { tfPage.rendered(count); });
EM_JS(int, tf_web_canvas_width, (), { return tfPage.canvas.width; });
EM_JS(int, tf_web_canvas_height, (), { return tfPage.canvas.height; });
EM_JS(void, tf_web_size_canvas, (int w, int h), { tfPage.sizeCanvas(w, h); });
EM_JS(void, tf_web_keep_picture, (const char* name), { tfPage.keepPicture(UTF8ToString(name)); });
// clang-format on

namespace tf::web {

// Page-side uploads are not freed with the map, so each one is released by id; id 0 was never
// uploaded.
WebRenderer::~WebRenderer() {
    for (auto& [key, u] : sprites_)
        if (u.id) tf_web_release(u.id);
}

// Uploads a sprite at its first drawing and returns the cached id afterwards. The key is a bare
// address, which a new sprite may reuse after the old one died, so an entry with an expired owner
// is released and uploaded afresh.
int WebRenderer::SpriteId(const Sprite& sprite) {
    const SpriteData* data = sprite.get();
    if (auto it = sprites_.find(data); it != sprites_.end()) {
        // A live owner means the address still belongs to the sprite we uploaded.
        if (!it->second.owner.expired()) return it->second.id;
        if (it->second.id) tf_web_release(it->second.id);
        sprites_.erase(it);
    }
    Uploaded u{sprite, 0};
    const std::vector<std::uint32_t>& pixels = data->Pixels();  // drawn now if the art is drawn on demand
    // The upload reads width * height * 4 bytes, so a shorter pixel list must not get through: a 2
    // x 3 sprite needs 6 words, 24 bytes. A refused sprite keeps id 0.
    if (data->width > 0 && data->height > 0 &&
        pixels.size() >= static_cast<std::size_t>(data->width) * static_cast<std::size_t>(data->height)) {
        // Sprites keep RGBA in one word, red in the top byte; the canvas wants bytes r, g, b, a.
        std::vector<std::uint8_t> bytes(pixels.size() * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t p = pixels[i];
            // The cast keeps the low byte of each shift: 0x11223344 becomes 0x11, 0x22, 0x33,
            // 0x44.
            bytes[i * 4 + 0] = static_cast<std::uint8_t>(p >> 24);
            bytes[i * 4 + 1] = static_cast<std::uint8_t>(p >> 16);
            bytes[i * 4 + 2] = static_cast<std::uint8_t>(p >> 8);
            bytes[i * 4 + 3] = static_cast<std::uint8_t>(p);
        }
        u.id = nextId_++;
        // The page gets a view into this memory, not a copy, and bytes is freed at the end of the
        // block, so the pixels must be taken during the call.
        tf_web_upload(u.id, data->width, data->height, bytes.data());
    }
    // Id 0 is stored too, so an empty sprite is not converted again at every frame.
    sprites_[data] = u;
    return u.id;
}

void WebRenderer::DrawSpriteAt(const Sprite& sprite, float x, float y, float w, float h, Color tint) {
    // Id 0 skips only the picture; lettering below is still drawn.
    if (int id = SpriteId(sprite)) tf_web_sprite(id, x, y, w, h, tint.r, tint.g, tint.b, tint.a);
    if (sprite->lettering.empty()) return;
    // Negative sizes come from mirrored scales; lettering is never drawn mirrored.
    const float lx = std::min(x, x + w), ly = std::min(y, y + h);
    const Color& f = sprite->letteringColor;
    const Color& o = sprite->letteringOutline;
    tf_web_lettering(sprite->lettering.c_str(), lx, ly, std::abs(w), std::abs(h), f.r * tint.r, f.g * tint.g,
                     f.b * tint.b, f.a * tint.a, o.r * tint.r, o.g * tint.g, o.b * tint.b, o.a * tint.a);
}

// SpriteId notices a dead entry only when its address comes back, so this sweep releases the
// others.
void WebRenderer::ForgetDeadSprites() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id) tf_web_release(it->second.id);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

void WebRenderer::Render(const DrawList& list) {
    // Counting comes first, so the sweeps fall on frames 256, 512 and so on, and SavePng sees a
    // nonzero count after the first frame.
    if (++renders_ % 256 == 0) ForgetDeadSprites();
    // Resizing has to precede the size reads below, since the whole camera mapping is built on
    // them.
    if (size_ == Size::FollowFrame && list.screenWidth > 0 && list.screenHeight > 0 &&
        (list.screenWidth != tf_web_canvas_width() || list.screenHeight != tf_web_canvas_height()))
        tf_web_size_canvas(list.screenWidth, list.screenHeight);
    const float width = static_cast<float>(tf_web_canvas_width());
    const float height = static_cast<float>(tf_web_canvas_height());
    tf_web_begin(list.clearColor.r, list.clearColor.g, list.clearColor.b);
    // orthographicSize is half the visible height in world units: a canvas 1000 pixels high with
    // size 5 gives 100 pixels per unit.
    const float ppu = list.orthographicSize > 0 ? height / (2 * list.orthographicSize) : 1.0f;
    const float halfW = width / 2, halfH = height / 2;
    const float camX = list.cameraPosition.x, camY = list.cameraPosition.y;
    for (const DrawItem& item : list.items) {
        if (item.color.a <= 0) continue;
        if (item.kind == DrawItem::Kind::Text) {
            const float line = item.fontSize * ppu;
            if (item.text.empty() || line < 2) continue;
            const float ax = (item.anchor.x - camX) * ppu + halfW;
            // World y grows upward and canvas y downward, hence the subtraction: at 100 pixels per
            // unit, height 1000 and camera y 0, an anchor at y 2 lands at 500 - 200 = 300.
            const float ay = halfH - (item.anchor.y - camY) * ppu;
            const int align = item.align == TextAlign::Left ? -1 : item.align == TextAlign::Right ? 1 : 0;
            tf_web_text(item.text.c_str(), ax, ay, line, align, item.bold, item.shadow, item.color.r, item.color.g,
                        item.color.b, item.color.a, item.outline.r, item.outline.g, item.outline.b, item.outline.a);
            continue;
        }
        if (!item.sprite) continue;
        const float x = (item.world.x - camX) * ppu + halfW;
        // world.y is the lower edge, so the height is added to reach the top: y 1 and h 2 in the
        // same view give 500 - 300 = 200.
        const float top = halfH - (item.world.y + item.world.h - camY) * ppu;
        const float w = item.world.w * ppu, h = item.world.h * ppu;
        // A mirrored item has a negative size, so its edges are sorted before the test: x 50 with
        // w -100 covers -50 to 50 and stays visible. Skipped sprites are not uploaded either.
        const float x0 = std::min(x, x + w), x1 = std::max(x, x + w);
        const float y0 = std::min(top, top + h), y1 = std::max(top, top + h);
        if (x1 < 0 || y1 < 0 || x0 > width || y0 > height) continue;  // wholly off screen
        DrawSpriteAt(item.sprite, x, top, w, h, item.color);
    }
    // Overlay rectangles are already in canvas pixels, so no camera mapping applies, and they come
    // last to lie above the scene.
    for (const OverlayItem& o : list.overlay) {
        if (o.color.a <= 0) continue;
        if (o.sprite)
            DrawSpriteAt(o.sprite, o.screen.x, o.screen.y, o.screen.w, o.screen.h, o.color);
        else
            tf_web_rect(o.screen.x, o.screen.y, o.screen.w, o.screen.h, o.color.r, o.color.g, o.color.b, o.color.a);
    }
    // A double carries the 64-bit count to JavaScript exactly up to 2^53.
    tf_web_rendered(static_cast<double>(renders_));
}

bool WebRenderer::SavePng(const std::string& path, std::string& error) {
    if (renders_ == 0) {
        error = "nothing has been drawn yet";
        return false;
    }
    tf_web_keep_picture(path.c_str());
    return true;
}

}  // namespace tf::web
