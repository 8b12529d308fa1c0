// Draws the engine's frames with an SDL_Renderer. World items go through the frame's
// orthographic camera (screen centre = camera position, orthographicSize = half the
// visible height); overlay items are already in pixels, top-left origin, and are
// drawn after the world. Sprites are uploaded once and cached by their data, which
// stays valid because the cache also holds a weak reference that detects reuse of
// an address by a newer sprite.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/sdl_text.h"
#include "platform/backend/sdl/window_placement.h"
#include "platform/render/dirty_regions.h"
#include "platform/render/draw_list.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace tf::sdl {

class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Render(const DrawList& list) override;
    bool SavePng(const std::string& path, std::string& error) override;

    // Keep a copy of every presented frame for SavePng (on by default). Reading a
    // frame back stalls a GPU, so a shipped game that never saves frames turns it off.
    void SetKeepFrames(bool keep) { keepFrames_ = keep; }
    // The ways round SDL's own drawing (on by default): pictures blended into the
    // window by hand where that gives SDL's very pixels, and only the part on screen
    // copied of a word zoomed past it. Off, SDL draws every copy as asked: the
    // reference the tests compare against.
    void SetShortcuts(bool on) { shortcuts_ = on; }
    // Forget every texture: after the graphics device was reset they are gone.
    void DropTextures();
    std::size_t cachedSprites() const { return sprites_.size(); }
    // Whether the picture is kept scaled to the size it is drawn at (see OwnPictureAt).
    bool holdsFittedTextureOf(const SpriteData* sprite) const;
    bool holdsTextureOf(const SpriteData* sprite) const { return sprites_.count(sprite) > 0; }
    bool holdsFullSizeTextureOf(const SpriteData* sprite) const {
        auto it = sprites_.find(sprite);
        return it != sprites_.end() && (it->second.texture || (!it->second.own.empty() && it->second.ownW == sprite->width &&
                                                               it->second.ownH == sprite->height));
    }
    // The screen boxes the last Render redrew and presented (the whole screen for a
    // full redraw; none when nothing differed).
    const std::vector<Box>& redrawn() const { return presented_; }
    TextCache& text() { return text_; }
    // Where a text item of `list` is drawn: its box in pixels (top-left origin, the
    // outline included), the font's size in pixels, and the box of its drawn pixels;
    // false when it draws nothing. For checks of what a player can read.
    struct TextBox {
        float x = 0, y = 0, w = 0, h = 0;
        int pointSize = 0;
        float inkX = 0, inkY = 0, inkW = 0, inkH = 0;
    };
    bool TextBoxOf(const DrawList& list, const DrawItem& item, TextBox& box);

private:
    struct Mapping {
        float ppu = 1, halfW = 0, halfH = 0, camX = 0, camY = 0;
        int width = 0, height = 0;
    };
    struct TextPlace {
        TextTexture t;
        float x = 0, y = 0, w = 0, h = 0, shadowOffset = 0;
    };
    Mapping MappingFor(const DrawList& list) const;
    // A sprite item's rectangle on screen, top-left origin (negative sizes: mirrored).
    struct ScreenRect {
        float x = 0, y = 0, w = 0, h = 0;
    };
    static ScreenRect ScreenRectOf(const DrawItem& item, const Mapping& m) {
        return {(item.world.x - m.camX) * m.ppu + m.halfW, m.halfH - (item.world.y + item.world.h - m.camY) * m.ppu,
                item.world.w * m.ppu, item.world.h * m.ppu};
    }
    SDL_Texture* TextureFor(const Sprite& sprite);
    void DrawSpriteItem(const DrawItem& item, const Mapping& m);
    bool LayoutText(const DrawItem& item, const Mapping& m, TextPlace& place);  // false: nothing to draw
    // The line height a label of this key is rasterized at this render (see there).
    float RasterLine(std::uint64_t key, float quantized);
    struct ZoomState {
        float line = 0, raster = 0;  // its size at the last render, and its raster's
        std::uint64_t render = 0;    // that render
        std::uint64_t zoomUntil = 0;
    };
    std::unordered_map<std::uint64_t, ZoomState> zoom_;
    void DrawTextItem(const DrawItem& item, const Mapping& m);
    // Screen box of an item, grown by margin pixels.
    Box BoxOf(const DrawItem& item, const Mapping& m, const Box& screen, int margin);
    // Items [from, to) (only those meeting *only, if given).
    void DrawItems(const DrawList& list, std::size_t from, std::size_t to, const Mapping& m, const Box* only);
    void DrawOverlay(const DrawList& list, const Box* only);
    void Clear(Color c);
    // True when the viewport leaves bars of the output uncovered.
    bool BarsShown(const Mapping& m) const;
    // Draws the settled bottom items on the window and keeps a copy of them; true
    // when the window now shows the layer.
    bool RebuildCache(const DrawList& list, const Mapping& m);
    void DropIfOnlyCached(const DrawList& list, std::size_t i);
    // Draws a sprite (and its lettering) stretched over a pixel rectangle, top-left origin.
    void DrawSpriteAt(const Sprite& sprite, float x, float y, float w, float h, Color tint);
    void DrawLettering(const SpriteData& sprite, float x, float y, float w, float h, Color tint);

    struct Cached {
        std::weak_ptr<const SpriteData> owner;
        SDL_Texture* texture = nullptr;  // full size, for the copies SDL draws
        // The picture at ownW x ownH (its own size, or the size it is drawn at, made
        // once it has been drawn at that size alone for a while), blended into the
        // window by hand (software renderer only).
        std::vector<std::uint32_t> own;
        int ownW = 0, ownH = 0;
        // A small picture of one pixel value: every copy of it, at any size, is that
        // value (the dimming layers). Found out once (0: not looked at yet).
        enum class Uniform { Unknown, No, Yes } uniform = Uniform::Unknown;
        std::uint32_t uniformPixel = 0;
        int lastW = 0, lastH = 0;      // the size of its last scaled copy
        std::uint64_t sizeSince = 0;   // the render since which every copy had that size
        bool failed = false;           // the upload failed (warned once)
    };
    // The cache entry of a sprite (a new one if its address now belongs to another).
    Cached& EntryFor(const Sprite& sprite);
    // The entry whose own pixels are the copy of the sprite at r, made now if copying
    // them unscaled gives the very pixels of SDL's copy; else null.
    Cached* OwnPictureAt(const Sprite& sprite, const IntRect& r);
    // The picture scaled to r by SDL, read back into the entry's own pixels.
    bool MakeFitted(const Sprite& sprite, Cached& c, const IntRect& r);
    // Blends own pixels (or the one value of a uniform picture) into the window at r
    // (renderer coordinates), as SDL would.
    void BlendOwn(const Cached& c, const IntRect& r, Color tint);
    // True when the sprite is a small picture of one pixel value.
    bool IsUniform(const SpriteData& data, Cached& c) const;
    // True when the item will be copied unscaled (at its picture's own size, or from
    // its fitted pixels), so a clip edge through it changes none of its pixels.
    bool CopiedUnscaled(const DrawItem& item, const Mapping& m) const;
    static void Destroy(Cached& c);
    // The integer rectangle SDL's software renderer makes of a float one.
    static IntRect CopyRect(float x, float y, float w, float h) {
        return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    }
    // Counts a copy of r's size; true when the size differs from the last copy's.
    bool NoteCopySize(Cached& c, const IntRect& r) const;
    // The window's pixels (software renderer), and whether pictures blend into them
    // by hand (a 32-bit frame).
    void FindWindowSurface();
    // The layer's rows inside r (window pixels) back onto the window.
    void CopyLayer(const SDL_Rect& r);

    // ---- the steps of a render (see Render)
    // What differs from the last render, and whether the boxes around it can be trusted.
    struct Changes {
        std::vector<Box> dirty;   // screen boxes of what came, went or changed
        bool sameCamera = false;  // the same screen, camera and clear colour
        bool sameView = false;    // ... no full redraw asked for, and items told apart by key
        bool inOrder = true;      // the items still there kept their order
        bool prefixSame = true;   // the layer's items are unchanged and in their places
    };
    void ForgetGone();  // sizes of labels long gone, textures of sprites gone
    void MeasureBoxes(const DrawList& list, const Mapping& m, const Box& screen);
    Changes Diff(const DrawList& list, const Mapping& m);
    DirtyPlan Plan(const DrawList& list, const Mapping& m, Changes& changes, const Box& screen) const;
    void DrawPlanned(const DrawList& list, const Mapping& m, const DirtyPlan& plan, const Changes& changes,
                     const Box& screen);
    void Remember(const DrawList& list, const Mapping& m);
    void KeepFrame(const Mapping& m);  // the copy SavePng writes
    void Present(const DirtyPlan& plan);
    SDL_Renderer* renderer_;
    std::unordered_map<const SpriteData*, Cached> sprites_;
    TextCache text_;
    std::uint64_t renders_ = 0;
    bool keepFrames_ = true;
    std::vector<std::uint32_t> frame_;  // ARGB8888, row 0 at the top
    int frameW_ = 0, frameH_ = 0;
    int screenW_ = 0, screenH_ = 0;  // of the frame being drawn

    // Redrawing only what changed (software renderer: the window keeps its pixels).
    bool software_ = false;
    DrawList last_;                      // the list drawn last, to compare against
    std::vector<Box> boxes_, coreBoxes_, lastBoxes_, overlayBoxes_, lastOverlayBoxes_;
    std::vector<std::uint64_t> since_;   // per item of last_: the render since which it is unchanged
    // Diff's scratch: the next since_, last_'s items by key, which of them are still drawn.
    std::vector<std::uint64_t> sinceNext_;
    std::unordered_map<std::uint64_t, std::size_t> lastIndexOf_;
    std::vector<bool> keptFromLast_;
    std::vector<Box> presented_;         // what the last render put on screen
    SDL_Surface* surface_ = nullptr;     // the window's pixels, software renderer only
    bool direct_ = false;                // pictures blended into surface_ by hand
    bool shortcuts_ = true;
    // The settled bottom items drawn once: a copy of the window's pixels.
    std::vector<std::uint8_t> layer_;
    int layerW_ = 0, layerH_ = 0, layerPitch_ = 0;
    std::size_t cacheK_ = 0;             // how many items the layer holds
};

}  // namespace tf::sdl
