// Frame drawing with SDL_Renderer: camera mapping, sprite textures, text and
// lettering, overlay, and the kept copy of the last frame for screenshots.
#include "platform/backend/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/pixel_blend.h"
#include "platform/backend/sdl/png_file.h"
#include "platform/core/log.h"

namespace tf::sdl {
namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Rendered sizes step by about 6% above small sizes, so text that grows in a tween
// reuses a handful of textures, drawn slightly scaled, instead of one per frame.
float Quantize(float pixels) {
    if (pixels <= 24) return std::max(1.0f, std::round(pixels));
    const float step = std::log(1.06f);
    return std::exp(std::round(std::log(pixels) / step) * step);
}

const float kShadowSpread[2][2] = {{1.0f, 0.22f}, {1.6f, 0.13f}};  // offset factor, alpha

// The renderer's clip (a redrawn box), put back as it was when this goes out of scope.
class KeptClip {
public:
    explicit KeptClip(SDL_Renderer* renderer) : renderer_(renderer), on_(SDL_RenderIsClipEnabled(renderer)) {
        if (on_) SDL_RenderGetClipRect(renderer, &clip_);
    }
    ~KeptClip() { SDL_RenderSetClipRect(renderer_, on_ ? &clip_ : nullptr); }
    KeptClip(const KeptClip&) = delete;
    KeptClip& operator=(const KeptClip&) = delete;
    // The clip, or `all` when there is none.
    SDL_Rect Or(SDL_Rect all) const { return on_ ? clip_ : all; }

private:
    SDL_Renderer* renderer_;
    bool on_;
    SDL_Rect clip_{};
};

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), text_(renderer) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() { DropTextures(); }

void SdlRenderer::Destroy(Cached& c) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
    c.own = {};
    c.ownW = c.ownH = 0;
}

void SdlRenderer::DropTextures() {
    for (auto& [key, c] : sprites_) Destroy(c);
    sprites_.clear();
    text_.Clear();
    layer_ = {};
    layerW_ = layerH_ = layerPitch_ = 0;
    cacheK_ = 0;
}

SdlRenderer::Cached& SdlRenderer::EntryFor(const Sprite& sprite) {
    auto it = sprites_.find(sprite.get());
    // A live owner means the address still belongs to the sprite we uploaded.
    if (it != sprites_.end() && it->second.owner.expired()) {
        Destroy(it->second);
        sprites_.erase(it);
        it = sprites_.end();
    }
    if (it == sprites_.end()) {
        it = sprites_.emplace(sprite.get(), Cached{}).first;
        it->second.owner = sprite;
    }
    return it->second;
}

SDL_Texture* SdlRenderer::TextureFor(const Sprite& sprite) {
    const SpriteData* data = sprite.get();
    Cached& c = EntryFor(sprite);
    // Else only its own pixels are held and SDL draws it now: the texture comes back.
    if (c.texture || c.failed) return c.texture;
    const std::vector<std::uint32_t>& pixels = data->Pixels();
    if (data->width <= 0 || data->height <= 0 || pixels.size() < static_cast<std::size_t>(data->width) * data->height)
        return nullptr;
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, data->width, data->height);
    if (!tex) {
        log::Warn("cannot upload sprite " + data->name + ": " + SDL_GetError());
        c.failed = true;  // so the warning is not repeated every frame
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, pixels.data(), data->width * 4);
    data->ReleasePixels();  // the texture has them now; a lost device draws them again
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    c.texture = tex;
    return tex;
}

void SdlRenderer::DrawSpriteAt(const Sprite& sprite, float x, float y, float w, float h, Color tint) {
    // Negative sizes come from mirrored scales: draw flipped.
    int flip = SDL_FLIP_NONE;
    if (w < 0) {
        x += w;
        w = -w;
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (h < 0) {
        y += h;
        h = -h;
        flip |= SDL_FLIP_VERTICAL;
    }
    const bool direct = direct_ && flip == SDL_FLIP_NONE && !SDL_GetRenderTarget(renderer_);
    // SDL copies nothing that misses the viewport.
    const bool shown = x < static_cast<float>(screenW_) && x + w > 0 && y < static_cast<float>(screenH_) && y + h > 0;
    if (direct && shown) {
        const IntRect r = CopyRect(x, y, w, h);
        if (Cached* own = OwnPictureAt(sprite, r)) {
            BlendOwn(*own, r, tint);
            if (!sprite->lettering.empty()) DrawLettering(*sprite, x, y, w, h, tint);
            return;
        }
    }
    if (SDL_Texture* tex = TextureFor(sprite)) {
        SDL_SetTextureColorMod(tex, Byte(tint.r), Byte(tint.g), Byte(tint.b));
        SDL_SetTextureAlphaMod(tex, Byte(tint.a));
        SDL_FRect dst{x, y, w, h};
        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    if (!sprite->lettering.empty()) DrawLettering(*sprite, x, y, w, h, tint);
}

// Pictures the software renderer copies at their own size are blended here by hand
// (the same arithmetic as SDL's, much faster on mostly opaque pictures). A scaled
// copy costs SDL more: it scales the whole picture into a temporary surface of the
// copy's size (allocated, filled and freed at every draw) and then blends that. A
// picture drawn at one size frame after frame is scaled once instead, the same way
// (SDL's own scaling), and then blended unscaled: the same blend of the same pixels.
// Where the window's edge cuts a scaled copy SDL too scales the whole picture into a
// temporary surface first. Copies grown large from small pictures keep SDL's own
// path. A redrawn box may cut an unscaled copy: that gives exactly that part of the
// whole (SDL scales only the part of a scaled copy that a clip leaves).
SdlRenderer::Cached* SdlRenderer::OwnPictureAt(const Sprite& sprite, const IntRect& r) {
    const SpriteData* data = sprite.get();
    if (r.w <= 0 || r.h <= 0 || data->width <= 0 || data->height <= 0) return nullptr;
    Cached& c = EntryFor(sprite);
    if (c.failed) return nullptr;
    if (IsUniform(*data, c)) return &c;
    const bool ownSize = r.w == data->width && r.h == data->height;
    if (!c.own.empty() && c.ownW == r.w && c.ownH == r.h) {
        if (!ownSize) NoteCopySize(c, r);  // a draw at this size, as the fitting counts them
        return &c;
    }
    if (ownSize) {
        const std::vector<std::uint32_t>& pixels = data->Pixels();
        if (pixels.size() < static_cast<std::size_t>(r.w) * r.h) return nullptr;
        if (c.own.empty()) {  // a fitted copy held for another size stays (see below)
            c.own = pixels;
            c.ownW = r.w;
            c.ownH = r.h;
            if (c.texture) {
                SDL_DestroyTexture(c.texture);  // needed again only if SDL draws it scaled
                c.texture = nullptr;
            }
            data->ReleasePixels();
            return &c;
        }
        return nullptr;  // drawn at two sizes: SDL copies this one
    }
    // A large copy grown from a small picture (a dimming layer over the screen) would
    // keep megabytes for it; one shrunk from a larger picture (the header band, the
    // board's panel) takes less than the texture it replaces, but while it is made
    // both are held, which for a picture larger than the screen would raise the peak.
    constexpr long kMostGrownPixels = 256 * 256, kMostShrunkPixels = 512 * 512;
    const long copyPixels = static_cast<long>(r.w) * r.h;
    if (copyPixels > kMostShrunkPixels ||
        (copyPixels > kMostGrownPixels && copyPixels > static_cast<long>(data->width) * data->height))
        return nullptr;
    // Only a size that has held for a while is worth its pixels: a zoom passing
    // through or a pulse would make them at every step.
    constexpr std::uint64_t kSteadyRenders = 8;
    if (NoteCopySize(c, r) || renders_ - c.sizeSince < kSteadyRenders) return nullptr;
    return MakeFitted(sprite, c, r) ? &c : nullptr;
}

bool SdlRenderer::IsUniform(const SpriteData& data, Cached& c) const {
    if (c.uniform != Cached::Uniform::Unknown) return c.uniform == Cached::Uniform::Yes;
    constexpr long kMostLookedAt = 64 * 64;  // a solid square is a few pixels wide
    c.uniform = Cached::Uniform::No;
    if (static_cast<long>(data.width) * data.height > kMostLookedAt) return false;
    const std::vector<std::uint32_t>& pixels = data.Pixels();
    if (pixels.size() < static_cast<std::size_t>(data.width) * data.height || pixels.empty()) return false;
    if (std::any_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p != pixels[0]; })) return false;
    c.uniform = Cached::Uniform::Yes;
    c.uniformPixel = pixels[0];
    return true;
}

bool SdlRenderer::MakeFitted(const Sprite& sprite, Cached& c, const IntRect& r) {
    SDL_Texture* tex = TextureFor(sprite);
    if (!tex) return false;
    SDL_Texture* fitted = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, r.w, r.h);
    if (!fitted) return false;
    // Switching targets forgets the clip of a redrawn box: it is put back after.
    const KeptClip kept(renderer_);
    std::vector<std::uint32_t> pixels;
    bool made = SDL_SetRenderTarget(renderer_, fitted) == 0;
    if (made) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_Rect all{0, 0, r.w, r.h};
        made = SDL_RenderCopy(renderer_, tex, nullptr, &all) == 0 && SDL_RenderFlush(renderer_) == 0;
        // Drawn from its fitted pixels alone from now on: the full-size texture goes
        // (before the pixels are read back, so the three are never held at once), and
        // comes back from the picture's pixels if SDL ever draws it at another size.
        SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
        if (made) {
            pixels.resize(static_cast<std::size_t>(r.w) * r.h);
            made = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), r.w * 4) == 0;
        }
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(fitted);
    if (!made) return false;
    c.own = std::move(pixels);
    c.ownW = r.w;
    c.ownH = r.h;
    return true;
}

void SdlRenderer::BlendOwn(const Cached& c, const IntRect& r, Color tint) {
    SDL_RenderFlush(renderer_);  // what SDL was asked to draw before lies beneath
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    // SDL clips its copies to the clip rectangle (in the viewport) or to the window.
    IntRect clip{0, 0, surface_->w, surface_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect cr{};
        SDL_RenderGetClipRect(renderer_, &cr);
        clip = {cr.x + view.x, cr.y + view.y, cr.w, cr.h};
    }
    const PixelFrame frame{static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch / 4, surface_->w, surface_->h};
    const Modulation mod{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    if (c.uniform == Cached::Uniform::Yes)
        BlendUniform(frame, clip, c.uniformPixel, {r.x + view.x, r.y + view.y, r.w, r.h}, mod);
    else
        BlendPicture(frame, clip, {c.own.data(), c.ownW, c.ownH}, r.x + view.x, r.y + view.y, mod);
}

void SdlRenderer::FindWindowSurface() {
    SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    surface_ = window ? SDL_GetWindowSurface(window) : nullptr;
    if (surface_ && SDL_MUSTLOCK(surface_)) surface_ = nullptr;  // an RLE window: SDL draws everything
    const Uint32 format = surface_ ? surface_->format->format : 0;
    direct_ = shortcuts_ && (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888);
}

void SdlRenderer::CopyLayer(const SDL_Rect& r) {
    SDL_RenderFlush(renderer_);
    const int bpp = surface_->format->BytesPerPixel;
    const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, layerW_);
    const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, layerH_);
    if (x0 >= x1) return;
    auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
    for (int y = y0; y < y1; ++y)
        std::copy_n(layer_.data() + static_cast<std::ptrdiff_t>(y) * layerPitch_ + x0 * bpp, (x1 - x0) * bpp,
                    pixels + static_cast<std::ptrdiff_t>(y) * surface_->pitch + x0 * bpp);
}

// The integer rectangle SDL's software renderer makes of a float one.
IntRect SdlRenderer::CopyRect(float x, float y, float w, float h) {
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

bool SdlRenderer::NoteCopySize(Cached& c, const IntRect& r) const {
    if (c.lastW == r.w && c.lastH == r.h) return false;
    c.lastW = r.w;
    c.lastH = r.h;
    c.sizeSince = renders_;
    return true;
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

bool SdlRenderer::holdsFittedTextureOf(const SpriteData* sprite) const {
    auto it = sprites_.find(sprite);
    return it != sprites_.end() && !it->second.own.empty() &&
           (it->second.ownW != sprite->width || it->second.ownH != sprite->height);
}

void SdlRenderer::DrawLettering(const SpriteData& sprite, float x, float y, float w, float h, Color tint) {
    if (w < 2 || h < 2) return;
    auto times = [](Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a}; };
    TextStyle style;
    style.bold = true;
    style.fill = times(sprite.letteringColor, tint);
    style.outline = times(sprite.letteringOutline, tint);
    style.outline.a = sprite.letteringOutline.a;
    // Render at a reference size, then at the size whose ink fills the box.
    const int reference = 64;
    style.pointSize = reference;
    style.outlinePixels = style.outline.a > 0 ? reference / 10 : 0;
    TextTexture t = text_.Get(sprite.lettering, style);
    if (!t.texture || t.inkW <= 0 || t.inkH <= 0) return;
    // Never rasterized larger than the screen: a word zooming far past it (praise)
    // would take tens of MiB per size; beyond the screen it is drawn scaled up.
    float fitW = std::min(w, std::max(2.0f, static_cast<float>(screenW_))),
          fitH = std::min(h, std::max(2.0f, static_cast<float>(screenH_)));
    float fit = std::min(fitW / static_cast<float>(t.inkW), fitH / static_cast<float>(t.inkH));
    style.pointSize = static_cast<int>(Quantize(reference * fit));
    style.outlinePixels = style.outline.a > 0 ? std::max(1, style.pointSize / 10) : 0;
    t = text_.Get(sprite.lettering, style);
    if (!t.texture || t.inkW <= 0 || t.inkH <= 0) return;
    float s = std::min(w / static_cast<float>(t.inkW), h / static_cast<float>(t.inkH));
    SDL_Rect src{t.inkX, t.inkY, t.inkW, t.inkH};
    SDL_FRect dst{x + (w - t.inkW * s) / 2, y + (h - t.inkH * s) / 2, t.inkW * s, t.inkH * s};
    // Of a word zoomed past the screen only the part on it is copied (with a pixel of
    // the picture round it): SDL scales a copy that crosses the screen's edge whole,
    // into a temporary surface of its size, megabytes for a word ten times the screen.
    const float sw = static_cast<float>(screenW_), sh = static_cast<float>(screenH_);
    if (shortcuts_ && (dst.x < 0 || dst.y < 0 || dst.x + dst.w > sw || dst.y + dst.h > sh)) {
        const float vx0 = std::max(dst.x, 0.0f), vy0 = std::max(dst.y, 0.0f);
        const float vx1 = std::min(dst.x + dst.w, sw), vy1 = std::min(dst.y + dst.h, sh);
        if (vx1 <= vx0 || vy1 <= vy0) return;
        const int sx0 = std::max(t.inkX, static_cast<int>(std::floor(t.inkX + (vx0 - dst.x) / s)) - 1);
        const int sy0 = std::max(t.inkY, static_cast<int>(std::floor(t.inkY + (vy0 - dst.y) / s)) - 1);
        const int sx1 = std::min(t.inkX + t.inkW, static_cast<int>(std::ceil(t.inkX + (vx1 - dst.x) / s)) + 1);
        const int sy1 = std::min(t.inkY + t.inkH, static_cast<int>(std::ceil(t.inkY + (vy1 - dst.y) / s)) + 1);
        dst = {dst.x + (sx0 - t.inkX) * s, dst.y + (sy0 - t.inkY) * s, (sx1 - sx0) * s, (sy1 - sy0) * s};
        src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
    }
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, Byte(sprite.letteringColor.a * tint.a));
    // The part on screen still fills it at the zoom's first frames: it is copied in
    // bands of rows (each with a row of the picture either side, cut to its own rows)
    // so SDL's temporary surface is a band's, not the screen's.
    constexpr float kBandPixels = 96;
    if (!shortcuts_ || dst.h <= 2 * kBandPixels || s < 1) {
        SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
        return;
    }
    const KeptClip kept(renderer_);
    const SDL_Rect clip = kept.Or({0, 0, screenW_, screenH_});
    const int rows = std::max(1, static_cast<int>(kBandPixels / s));
    for (int r0 = src.y; r0 < src.y + src.h; r0 += rows) {
        const int r1 = std::min(r0 + rows, src.y + src.h);
        const int m0 = std::max(src.y, r0 - 1), m1 = std::min(src.y + src.h, r1 + 1);
        const int top = static_cast<int>(std::floor(dst.y + (r0 - src.y) * s));
        const int bottom = static_cast<int>(std::floor(dst.y + (r1 - src.y) * s));
        SDL_Rect band{clip.x, std::max(clip.y, top), clip.w, std::min(clip.y + clip.h, bottom) - std::max(clip.y, top)};
        if (band.h <= 0) continue;
        SDL_RenderSetClipRect(renderer_, &band);
        const SDL_Rect part{src.x, m0, src.w, m1 - m0};
        const SDL_FRect to{dst.x, dst.y + (m0 - src.y) * s, dst.w, (m1 - m0) * s};
        SDL_RenderCopyF(renderer_, t.texture, &part, &to);
    }
}

SdlRenderer::ScreenRect SdlRenderer::ScreenRectOf(const DrawItem& item, const Mapping& m) {
    return {(item.world.x - m.camX) * m.ppu + m.halfW, m.halfH - (item.world.y + item.world.h - m.camY) * m.ppu,
            item.world.w * m.ppu, item.world.h * m.ppu};
}

void SdlRenderer::DrawSpriteItem(const DrawItem& item, const Mapping& m) {
    if (!item.sprite || item.color.a <= 0) return;
    const ScreenRect s = ScreenRectOf(item, m);
    // Skip what lies wholly off screen.
    const float x0 = std::min(s.x, s.x + s.w), x1 = std::max(s.x, s.x + s.w);
    const float y0 = std::min(s.y, s.y + s.h), y1 = std::max(s.y, s.y + s.h);
    if (x1 < 0 || y1 < 0 || x0 > static_cast<float>(m.width) || y0 > static_cast<float>(m.height)) return;
    DrawSpriteAt(item.sprite, s.x, s.y, s.w, s.h, item.color);
}

// A label whose size keeps changing (a number flying up and growing) is rasterized
// only at sizes a power of two apart while it zooms, and drawn scaled down from the
// one above; once its size has held for a few renders it is rasterized at that very
// size again. Zooming through twenty sizes would otherwise rasterize it twenty times,
// and a pop sends a number up from every block.
float SdlRenderer::RasterLine(std::uint64_t key, float quantized) {
    ZoomState& z = zoom_[key];
    if (z.render != renders_) {
        constexpr std::uint64_t kZoomRenders = 8;
        if (z.line != 0 && z.line != quantized) z.zoomUntil = renders_ + kZoomRenders;
        z.line = quantized;
        z.render = renders_;
        float step = 8;
        while (step < quantized) step *= 2;
        // Never larger than the screen is tall for it (a label past that is drawn at
        // its own size, as before).
        const float tallest = std::max(quantized, std::min(step, static_cast<float>(std::max(screenH_, 8))));
        z.raster = renders_ < z.zoomUntil ? tallest : quantized;
    }
    return z.raster;
}

bool SdlRenderer::LayoutText(const DrawItem& item, const Mapping& m, TextPlace& place) {
    if (item.text.empty() || item.color.a <= 0) return false;
    float line = item.fontSize * m.ppu;
    if (line < 2) return false;
    float quantized = RasterLine(item.key, Quantize(line));
    TextStyle style;
    style.bold = item.bold;
    style.pointSize = text_.PointSizeForLineHeight(quantized, item.bold);
    style.fill = item.color;
    style.outline = item.outline;
    style.outlinePixels = item.outline.a > 0 ? std::max(1, static_cast<int>(std::lround(style.pointSize * 0.08f))) : 0;
    style.align = item.align;
    place.t = text_.Get(item.text, style);
    if (!place.t.texture || place.t.lineHeight <= 0) return false;
    float s = line / static_cast<float>(place.t.lineHeight);
    place.w = place.t.width * s;
    place.h = place.t.height * s;
    float ax = (item.anchor.x - m.camX) * m.ppu + m.halfW;
    float ay = m.halfH - (item.anchor.y - m.camY) * m.ppu;
    place.x = item.align == TextAlign::Left ? ax : item.align == TextAlign::Right ? ax - place.w : ax - place.w / 2;
    place.y = ay - place.h / 2;
    place.shadowOffset = item.shadow ? std::max(2.0f, line * 0.05f) : 0;
    return !(place.x + place.w < 0 || place.y + place.h < 0 || place.x > static_cast<float>(m.width) ||
             place.y > static_cast<float>(m.height));
}

bool SdlRenderer::TextBoxOf(const DrawList& list, const DrawItem& item, TextBox& box) {
    TextPlace p;
    const Mapping m = MappingFor(list);
    if (item.kind != DrawItem::Kind::Text || !LayoutText(item, m, p)) return false;
    const float s = p.w / static_cast<float>(std::max(1, p.t.width));
    box = {p.x, p.y, p.w, p.h, text_.PointSizeForLineHeight(item.fontSize * m.ppu, item.bold), p.x + p.t.inkX * s,
           p.y + p.t.inkY * s, p.t.inkW * s, p.t.inkH * s};
    return true;
}

void SdlRenderer::DrawTextItem(const DrawItem& item, const Mapping& m) {
    TextPlace p;
    if (!LayoutText(item, m, p)) return;
    SDL_Texture* tex = p.t.texture;
    if (item.shadow) {
        // A soft drop shadow: the silhouette twice, the farther copy fainter.
        float off = p.shadowOffset;
        SDL_SetTextureColorMod(tex, 0, 0, 0);
        for (const auto& sp : kShadowSpread) {
            SDL_SetTextureAlphaMod(tex, Byte(item.color.a * sp[1]));
            SDL_FRect dst{p.x + off * 0.4f * sp[0], p.y + off * sp[0], p.w, p.h};
            SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
        }
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, Byte(item.color.a));
    SDL_FRect dst{p.x, p.y, p.w, p.h};
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
}

Box SdlRenderer::BoxOf(const DrawItem& item, const Mapping& m, const Box& screen, int kMargin) {
    if (item.kind == DrawItem::Kind::Text) {
        TextPlace p;
        if (!LayoutText(item, m, p)) return {};
        // The shadow reaches furthest right and down.
        float reach = p.shadowOffset * kShadowSpread[1][0];
        return BoxAround(p.x, p.y, p.w + reach * 0.4f, p.h + reach, kMargin, screen);
    }
    if (!item.sprite || item.color.a <= 0) return {};
    const ScreenRect s = ScreenRectOf(item, m);
    return BoxAround(s.x, s.y, s.w, s.h, kMargin, screen);
}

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

void SdlRenderer::DrawItems(const DrawList& list, std::size_t from, std::size_t to, const Mapping& m, const Box* only) {
    for (std::size_t i = from; i < to && i < list.items.size(); ++i) {
        if (only && !only->Overlaps(boxes_[i])) continue;
        const DrawItem& item = list.items[i];
        if (item.kind == DrawItem::Kind::Text)
            DrawTextItem(item, m);
        else
            DrawSpriteItem(item, m);
    }
}

void SdlRenderer::DrawOverlay(const DrawList& list, const Box* only) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (std::size_t i = 0; i < list.overlay.size(); ++i) {
        const OverlayItem& o = list.overlay[i];
        if (o.color.a <= 0 || (only && !only->Overlaps(overlayBoxes_[i]))) continue;
        if (o.sprite) {
            DrawSpriteAt(o.sprite, o.screen.x, o.screen.y, o.screen.w, o.screen.h, o.color);
        } else {
            SDL_SetRenderDrawColor(renderer_, Byte(o.color.r), Byte(o.color.g), Byte(o.color.b), Byte(o.color.a));
            SDL_FRect r{o.screen.x, o.screen.y, o.screen.w, o.screen.h};
            SDL_RenderFillRectF(renderer_, &r);
        }
    }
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

void SdlRenderer::Render(const DrawList& list) {
    ++renders_;
    if (renders_ % 256 == 0) {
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
    const Mapping m = MappingFor(list);
    FindWindowSurface();
    const bool layerFits = surface_ && !layer_.empty() && layerW_ == surface_->w && layerH_ == surface_->h &&
                           layerPitch_ == surface_->pitch;
    if (!layerFits) cacheK_ = 0;
    screenW_ = m.width;
    screenH_ = m.height;
    const Box screen{0, 0, m.width, m.height};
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

    // What changed since the last list: each item by its key, in the same order.
    const bool sameCamera = last_.screenWidth == m.width && last_.screenHeight == m.height &&
                            last_.clearColor == list.clearColor && last_.orthographicSize == list.orthographicSize &&
                            last_.cameraPosition == list.cameraPosition && renders_ > 1;
    bool sameView = sameCamera && !list.fullRedraw;
    std::vector<Box> dirty;
    std::vector<std::uint64_t> since(list.items.size(), renders_);
    std::unordered_map<std::uint64_t, std::size_t> before;
    bool duplicateKeys = false;  // then items cannot be told apart: redraw everything
    before.reserve(last_.items.size());
    for (std::size_t i = 0; i < last_.items.size(); ++i)
        if (!before.emplace(last_.items[i].key, i).second) duplicateKeys = true;
    std::vector<bool> kept(last_.items.size(), false);
    std::size_t lastIndex = 0;
    bool inOrder = true, prefixSame = true;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        auto it = before.find(list.items[i].key);
        if (it == before.end()) {
            dirty.push_back(boxes_[i]);
            if (i < cacheK_) prefixSame = false;
            continue;
        }
        std::size_t j = it->second;
        kept[j] = true;
        if (j < lastIndex) inOrder = false;
        lastIndex = j;
        if (list.items[i] == last_.items[j] && boxes_[i] == lastBoxes_[j]) {
            since[i] = since_[j];
            if (i < cacheK_ && i != j) prefixSame = false;
        } else {
            dirty.push_back(boxes_[i]);
            dirty.push_back(lastBoxes_[j]);
            if (i < cacheK_ || j < cacheK_) prefixSame = false;
        }
    }
    for (std::size_t j = 0; j < last_.items.size(); ++j)
        if (!kept[j]) {
            dirty.push_back(lastBoxes_[j]);
            if (j < cacheK_) prefixSame = false;
        }
    for (std::size_t i = 0; i < std::max(list.overlay.size(), last_.overlay.size()); ++i) {
        bool both = i < list.overlay.size() && i < last_.overlay.size();
        if (both && list.overlay[i] == last_.overlay[i]) continue;
        if (i < list.overlay.size()) dirty.push_back(overlayBoxes_[i]);
        if (i < last_.overlay.size()) dirty.push_back(lastOverlayBoxes_[i]);
    }
    since_ = std::move(since);
    if (duplicateKeys) sameView = prefixSame = false;

    DirtyPlan plan;
    plan.full = true;
    if (sameView && inOrder && prefixSame && cacheK_ > 0) {
        std::vector<ItemBox> movable;
        // An item copied unscaled can be cut by a box's edge without changing a pixel,
        // so it never makes a box grow (else a box spreads from block to block over
        // the whole board, each block's margin touching the next).
        for (std::size_t i = cacheK_; i < boxes_.size(); ++i)
            movable.push_back({CopiedUnscaled(list.items[i], m) ? Box{} : coreBoxes_[i], boxes_[i]});
        for (const Box& o : overlayBoxes_) movable.push_back({o, o});
        plan = PlanRedraw(std::move(dirty), movable, screen);
    }
    presented_.clear();
    if (plan.full) {
        // The layer still holds when only the picture above it is in doubt.
        const bool shown = !(cacheK_ > 0 && sameCamera && prefixSame) && RebuildCache(list, m);
        if (cacheK_ > 0) {
            if (!shown) CopyLayer({0, 0, layerW_, layerH_});
        } else {
            Clear(list.clearColor);
        }
        DrawItems(list, cacheK_, list.items.size(), m, nullptr);
        DrawOverlay(list, nullptr);
        presented_.push_back(screen);
    } else {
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
    last_.items = list.items;
    last_.overlay = list.overlay;
    last_.clearColor = list.clearColor;
    last_.orthographicSize = list.orthographicSize;
    last_.cameraPosition = list.cameraPosition;
    last_.screenWidth = m.width;
    last_.screenHeight = m.height;
    lastBoxes_ = boxes_;
    lastOverlayBoxes_ = overlayBoxes_;
    text_.EndFrame();
    if (keepFrames_ && m.width > 0 && m.height > 0) {
        frame_.resize(static_cast<std::size_t>(m.width) * m.height);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, frame_.data(), m.width * 4) == 0) {
            frameW_ = m.width;
            frameH_ = m.height;
        } else {
            frameW_ = frameH_ = 0;
        }
    }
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
