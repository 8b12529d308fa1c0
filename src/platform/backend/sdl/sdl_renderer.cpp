// A frame drawn with SDL_Renderer: what differs from the last one, what to redraw,
// the settled layer under the moving items, the presenting, and the kept copy of the
// last frame for screenshots. Pictures (sdl_renderer_pictures) and the drawing of
// single items (sdl_renderer_items) have files of their own.
#include "platform/backend/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/png_file.h"
#include "platform/backend/sdl/sdl_renderer_util.h"

namespace tf::sdl {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), text_(renderer) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() { DropTextures(); }

SdlRenderer::Mapping SdlRenderer::MappingFor(const DrawList& list) const {
    // The frame fills the viewport (the whole output unless the window keeps bars).
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    Mapping m;
    m.width = view.w;
    m.height = view.h;
    m.ppu = list.orthographicSize > 0 ? static_cast<float>(m.height) / (2 * list.orthographicSize) : 1.0f;
    m.halfW = static_cast<float>(m.width) / 2;
    m.halfH = static_cast<float>(m.height) / 2;
    m.camX = list.cameraPosition.x;
    m.camY = list.cameraPosition.y;
    return m;
}

bool SdlRenderer::BarsShown(const Mapping& m) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w != m.width || h != m.height;
}

void SdlRenderer::Clear(Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
    SDL_RenderClear(renderer_);
}

// Items at the bottom of the list that have not changed for a while are drawn once
// (the background, the board's panel...) and the window's pixels kept; later frames
// start from a copy of them.
bool SdlRenderer::RebuildCache(const DrawList& list, const Mapping& m) {
    // Renders an item must stay the same to be kept; the first layer is made as soon
    // as the bottom of the picture has stood still for one render.
    const std::uint64_t settled = layer_.empty() ? 1 : 8;
    std::size_t k = 0;
    while (k < list.items.size() && renders_ - since_[k] >= settled) ++k;
    if (!surface_ || k == 0) {
        cacheK_ = 0;
        return false;
    }
    Clear(list.clearColor);
    // Nothing of the layer spills into the bars beside the picture.
    const bool bars = BarsShown(m);
    if (bars) {
        SDL_Rect all{0, 0, m.width, m.height};
        SDL_RenderSetClipRect(renderer_, &all);
    }
    for (std::size_t i = 0; i < k; ++i) {
        DrawItems(list, i, i + 1, m, nullptr);
        DropIfOnlyCached(list, i);
    }
    if (bars) SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    layerW_ = surface_->w;
    layerH_ = surface_->h;
    layerPitch_ = surface_->pitch;
    const auto* pixels = static_cast<const std::uint8_t*>(surface_->pixels);
    layer_.assign(pixels, pixels + static_cast<std::size_t>(layerPitch_) * layerH_);
    cacheK_ = k;
    return true;
}

// A large picture that reaches the screen only through the cached layer need not be
// kept twice: its texture goes as soon as the layer has it (so the pictures of a
// first frame are not all held at once), and comes back from its pixels (drawn
// again, or read back from the kept pictures) should the layer be rebuilt.
void SdlRenderer::DropIfOnlyCached(const DrawList& list, std::size_t i) {
    constexpr long kLargePixels = 256 * 256;
    const Sprite& sprite = list.items[i].sprite;
    if (!sprite || !sprite->draw || static_cast<long>(sprite->width) * sprite->height < kLargePixels) return;
    // Drawn again later (in the layer: dropped after its last use there; over the
    // layer: kept).
    for (std::size_t j = i + 1; j < list.items.size(); ++j)
        if (list.items[j].sprite == sprite) return;
    for (const OverlayItem& o : list.overlay)
        if (o.sprite == sprite) return;
    if (auto it = sprites_.find(sprite.get()); it != sprites_.end()) {
        Destroy(it->second);
        sprites_.erase(it);
    }
}

// A render: tidy the caches now and then, measure every item's screen box, tell
// what differs from the last render (Diff), choose what to redraw (Plan), draw it
// (DrawPlanned), remember this list for the next render, and put on screen only
// what was redrawn (Present).
void SdlRenderer::Render(const DrawList& list) {
    ++renders_;
    if (renders_ % 256 == 0) ForgetGone();
    const Mapping m = MappingFor(list);
    FindWindowSurface();
    const bool layerFits = surface_ && !layer_.empty() && layerW_ == surface_->w && layerH_ == surface_->h &&
                           layerPitch_ == surface_->pitch;
    if (!layerFits) cacheK_ = 0;
    screenW_ = m.width;
    screenH_ = m.height;
    const Box screen{0, 0, m.width, m.height};
    MeasureBoxes(list, m, screen);
    Changes changes = Diff(list, m);
    const DirtyPlan plan = Plan(list, m, changes, screen);
    DrawPlanned(list, m, plan, changes, screen);
    Remember(list, m);
    text_.EndFrame();
    KeepFrame(m);
    Present(plan);
}

void SdlRenderer::ForgetGone() {
    // Labels gone from the list forget their sizes.
    std::erase_if(zoom_, [&](const auto& entry) { return entry.second.render + 256 < renders_; });
    // Sprites that are gone release their textures now and then.
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.owner.expired()) {
            Destroy(it->second);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::MeasureBoxes(const DrawList& list, const Mapping& m, const Box& screen) {
    boxes_.resize(list.items.size());
    coreBoxes_.resize(list.items.size());
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        // Linear filtering reaches a pixel beyond an item's edge.
        coreBoxes_[i] = BoxOf(list.items[i], m, screen, 0);
        boxes_[i] = coreBoxes_[i].empty() ? Box{} : BoxAround(static_cast<float>(coreBoxes_[i].x0), static_cast<float>(coreBoxes_[i].y0),
                                                            static_cast<float>(coreBoxes_[i].x1 - coreBoxes_[i].x0),
                                                            static_cast<float>(coreBoxes_[i].y1 - coreBoxes_[i].y0), 1, screen);
    }
    overlayBoxes_.resize(list.overlay.size());
    for (std::size_t i = 0; i < list.overlay.size(); ++i) {
        const Rect& r = list.overlay[i].screen;
        overlayBoxes_[i] = BoxAround(r.x, r.y, r.w, r.h, 1, screen);
    }
}

// What changed since the last list: each item by its key, in the same order. Also
// notes, per item, the render since which it has stood unchanged.
SdlRenderer::Changes SdlRenderer::Diff(const DrawList& list, const Mapping& m) {
    Changes c;
    c.sameCamera = last_.screenWidth == m.width && last_.screenHeight == m.height &&
                   last_.clearColor == list.clearColor && last_.orthographicSize == list.orthographicSize &&
                   last_.cameraPosition == list.cameraPosition && renders_ > 1;
    c.sameView = c.sameCamera && !list.fullRedraw;
    // The scratch lists are members, kept from render to render: allocating them
    // anew at every render cost more than the comparison itself.
    std::vector<std::uint64_t>& since = sinceNext_;
    since.assign(list.items.size(), renders_);
    std::unordered_map<std::uint64_t, std::size_t>& before = lastIndexOf_;
    before.clear();
    bool duplicateKeys = false;  // then items cannot be told apart: redraw everything
    before.reserve(last_.items.size());
    for (std::size_t i = 0; i < last_.items.size(); ++i)
        if (!before.emplace(last_.items[i].key, i).second) duplicateKeys = true;
    std::vector<bool>& kept = keptFromLast_;
    kept.assign(last_.items.size(), false);
    std::size_t lastIndex = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        auto it = before.find(list.items[i].key);
        if (it == before.end()) {
            c.dirty.push_back(boxes_[i]);
            if (i < cacheK_) c.prefixSame = false;
            continue;
        }
        std::size_t j = it->second;
        kept[j] = true;
        if (j < lastIndex) c.inOrder = false;
        lastIndex = j;
        if (list.items[i] == last_.items[j] && boxes_[i] == lastBoxes_[j]) {
            since[i] = since_[j];
            if (i < cacheK_ && i != j) c.prefixSame = false;
        } else {
            c.dirty.push_back(boxes_[i]);
            c.dirty.push_back(lastBoxes_[j]);
            if (i < cacheK_ || j < cacheK_) c.prefixSame = false;
        }
    }
    for (std::size_t j = 0; j < last_.items.size(); ++j)
        if (!kept[j]) {
            c.dirty.push_back(lastBoxes_[j]);
            if (j < cacheK_) c.prefixSame = false;
        }
    for (std::size_t i = 0; i < std::max(list.overlay.size(), last_.overlay.size()); ++i) {
        bool both = i < list.overlay.size() && i < last_.overlay.size();
        if (both && list.overlay[i] == last_.overlay[i]) continue;
        if (i < list.overlay.size()) c.dirty.push_back(overlayBoxes_[i]);
        if (i < last_.overlay.size()) c.dirty.push_back(lastOverlayBoxes_[i]);
    }
    since_.swap(since);
    if (duplicateKeys) c.sameView = c.prefixSame = false;
    return c;
}

// Boxes to redraw over the layer, or the whole picture when boxes cannot be trusted
// (the view moved, items changed order, the layer's items changed, no layer).
DirtyPlan SdlRenderer::Plan(const DrawList& list, const Mapping& m, Changes& changes, const Box& screen) const {
    DirtyPlan plan;
    plan.full = true;
    if (changes.sameView && changes.inOrder && changes.prefixSame && cacheK_ > 0) {
        std::vector<ItemBox> movable;
        // An item copied unscaled can be cut by a box's edge without changing a pixel,
        // so it never makes a box grow (else a box spreads from block to block over
        // the whole board, each block's margin touching the next).
        for (std::size_t i = cacheK_; i < boxes_.size(); ++i)
            movable.push_back({CopiedUnscaled(list.items[i], m) ? Box{} : coreBoxes_[i], boxes_[i]});
        for (const Box& o : overlayBoxes_) movable.push_back({o, o});
        plan = PlanRedraw(std::move(changes.dirty), movable, screen);
    }
    return plan;
}

bool SdlRenderer::CopiedUnscaled(const DrawItem& item, const Mapping& m) const {
    if (item.kind != DrawItem::Kind::Sprite || !item.sprite || !item.sprite->lettering.empty() || item.color.a <= 0)
        return false;
    // The rectangle DrawSpriteItem hands to DrawSpriteAt, made integer as SDL does.
    const ScreenRect s = ScreenRectOf(item, m);
    if (s.w <= 0 || s.h <= 0) return false;  // flipped copies take SDL's other path
    const IntRect r = CopyRect(s.x, s.y, s.w, s.h);
    auto it = sprites_.find(item.sprite.get());
    if (it == sprites_.end() || it->second.owner.expired()) return false;
    if (r.w == item.sprite->width && r.h == item.sprite->height) return true;
    const Cached& c = it->second;
    return direct_ && (c.uniform == Cached::Uniform::Yes || (!c.own.empty() && c.ownW == r.w && c.ownH == r.h));
}

void SdlRenderer::DrawPlanned(const DrawList& list, const Mapping& m, const DirtyPlan& plan, const Changes& changes,
                              const Box& screen) {
    presented_.clear();
    if (plan.full) {
        // The layer still holds when only the picture above it is in doubt.
        const bool shown = !(cacheK_ > 0 && changes.sameCamera && changes.prefixSame) && RebuildCache(list, m);
        if (cacheK_ > 0) {
            if (!shown) CopyLayer({0, 0, layerW_, layerH_});
        } else {
            Clear(list.clearColor);
        }
        DrawItems(list, cacheK_, list.items.size(), m, nullptr);
        DrawOverlay(list, nullptr);
        presented_.push_back(screen);
        return;
    }
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    for (const Box& b : plan.boxes) {
        SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
        SDL_RenderSetClipRect(renderer_, &r);
        CopyLayer({r.x + view.x, r.y + view.y, r.w, r.h});
        DrawItems(list, cacheK_, list.items.size(), m, &b);
        DrawOverlay(list, &b);
        presented_.push_back(b);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::Remember(const DrawList& list, const Mapping& m) {
    last_.items = list.items;
    last_.overlay = list.overlay;
    last_.clearColor = list.clearColor;
    last_.orthographicSize = list.orthographicSize;
    last_.cameraPosition = list.cameraPosition;
    last_.screenWidth = m.width;
    last_.screenHeight = m.height;
    lastBoxes_ = boxes_;
    lastOverlayBoxes_ = overlayBoxes_;
}

void SdlRenderer::KeepFrame(const Mapping& m) {
    if (!keepFrames_ || m.width <= 0 || m.height <= 0) return;
    frame_.resize(static_cast<std::size_t>(m.width) * m.height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, frame_.data(), m.width * 4) == 0) {
        frameW_ = m.width;
        frameH_ = m.height;
    } else {
        frameW_ = frameH_ = 0;
    }
}

void SdlRenderer::Present(const DirtyPlan& plan) {
    if (presented_.empty()) return;  // nothing on screen differs
    SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    if (window && !plan.full) {
        // Only the redrawn boxes go to the screen (window pixels: offset by the viewport).
        SDL_Rect view{};
        SDL_RenderGetViewport(renderer_, &view);
        std::vector<SDL_Rect> rects;
        for (const Box& b : presented_) rects.push_back({b.x0 + view.x, b.y0 + view.y, b.x1 - b.x0, b.y1 - b.y0});
        SDL_RenderFlush(renderer_);
        SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    } else {
        SDL_RenderPresent(renderer_);
    }
}

bool SdlRenderer::SavePng(const std::string& path, std::string& error) {
    if (frameW_ <= 0 || frameH_ <= 0) {
        error = keepFrames_ ? "no frame has been rendered yet" : "frames are not kept (SetKeepFrames is off)";
        return false;
    }
    // The frame is opaque whatever the read-back put in the alpha byte.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frameW_) * frameH_ * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(frameW_) * frameH_; i < n; ++i) {
        const std::uint32_t argb = frame_[i];
        rgb[3 * i] = static_cast<std::uint8_t>(argb >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(argb >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(argb);
    }
    return WritePng(path, frameW_, frameH_, 3, rgb, error);
}

}  // namespace tf::sdl
