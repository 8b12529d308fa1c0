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
struct SDL_Texture;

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
    // Forget every texture: after the graphics device was reset they are gone.
    void DropTextures();
    std::size_t cachedSprites() const { return sprites_.size(); }
    // Whether the picture is kept scaled to the size it is drawn at (see FittedTexture).
    bool holdsFittedTextureOf(const SpriteData* sprite) const;
    bool holdsTextureOf(const SpriteData* sprite) const { return sprites_.count(sprite) > 0; }
    bool holdsFullSizeTextureOf(const SpriteData* sprite) const {
        auto it = sprites_.find(sprite);
        return it != sprites_.end() && it->second.texture;
    }
    // The screen boxes the last Render redrew and presented (the whole screen for a
    // full redraw; none when nothing differed).
    const std::vector<Box>& redrawn() const { return presented_; }
    TextCache& text() { return text_; }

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
    SDL_Texture* TextureFor(const Sprite& sprite);
    void DrawSpriteItem(const DrawItem& item, const Mapping& m);
    bool LayoutText(const DrawItem& item, const Mapping& m, TextPlace& place);  // false: nothing to draw
    void DrawTextItem(const DrawItem& item, const Mapping& m);
    // Screen box of an item, grown by margin pixels.
    Box BoxOf(const DrawItem& item, const Mapping& m, const Box& screen, int margin);
    // Items [from, to) (only those meeting *only, if given).
    void DrawItems(const DrawList& list, std::size_t from, std::size_t to, const Mapping& m, const Box* only);
    void DrawOverlay(const DrawList& list, const Box* only);
    void Clear(Color c);
    // True when the viewport leaves bars of the output uncovered.
    bool BarsShown(const Mapping& m) const;
    void RebuildCache(const DrawList& list, const Mapping& m);
    void DropIfOnlyCached(const DrawList& list, std::size_t i);
    // Draws a sprite (and its lettering) stretched over a pixel rectangle, top-left origin.
    void DrawSpriteAt(const Sprite& sprite, float x, float y, float w, float h, Color tint);
    void DrawLettering(const SpriteData& sprite, float x, float y, float w, float h, Color tint);

    struct Cached {
        std::weak_ptr<const SpriteData> owner;
        SDL_Texture* texture = nullptr;
        // The picture already scaled to the size it is drawn at, made once it has
        // been drawn at that size alone for a while (software renderer only).
        SDL_Texture* fitted = nullptr;
        int fittedW = 0, fittedH = 0;
        int lastW = 0, lastH = 0;      // the size of its last scaled copy
        std::uint64_t sizeSince = 0;   // the render since which every copy had that size
        bool failed = false;           // the upload failed (warned once)
    };
    // tex, or the same picture at w x h when copying that unscaled gives the very
    // pixels of SDL's scaled copy (nothing clips the copy).
    SDL_Texture* FittedTexture(const SpriteData* data, SDL_Texture* tex, float x, float y, float w, float h);
    // True when the item will be copied unscaled (at its texture's own size, or from a
    // fitted texture of its size), so a clip edge through it changes none of its pixels.
    bool CopiedUnscaled(const DrawItem& item, const Mapping& m) const;
    // The picture's fitted copy when it is asked for at exactly that size (else null).
    SDL_Texture* HeldFitted(const SpriteData* data, float x, float y, float w, float h);
    static void Destroy(Cached& c);
    static IntRect CopyRect(float x, float y, float w, float h);
    bool OnScreen(const IntRect& r) const;
    // Counts a copy of r's size; true when the size differs from the last copy's.
    bool NoteCopySize(Cached& c, const IntRect& r) const;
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
    std::vector<Box> presented_;         // what the last render put on screen
    SDL_Texture* cache_ = nullptr;       // the settled bottom items, drawn once
    std::size_t cacheK_ = 0;             // how many items the cache holds
    int cacheW_ = 0, cacheH_ = 0;
};

}  // namespace tf::sdl
