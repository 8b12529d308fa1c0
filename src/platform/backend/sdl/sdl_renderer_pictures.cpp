// The renderer's pictures: a texture per sprite, uploaded once and kept while the
// sprite lives (a weak reference tells a reused address from the sprite uploaded),
// copies scaled once to the size a picture is drawn at, pictures blended into the
// window's pixels by hand, and the settled layer copied back onto the window.
#include <SDL.h>

#include <algorithm>

#include "platform/backend/sdl/pixel_blend.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/backend/sdl/sdl_renderer_util.h"
#include "platform/core/log.h"

namespace tf::sdl {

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
    // SDL clips its copies to the viewport, and within it to the clip rectangle: nothing
    // reaches the bars a window keeps beside the picture.
    SDL_Rect clipped{0, 0, surface_->w, surface_->h};
    if (view.w > 0 && view.h > 0) SDL_IntersectRect(&clipped, &view, &clipped);
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect cr{};
        SDL_RenderGetClipRect(renderer_, &cr);
        cr.x += view.x;
        cr.y += view.y;
        if (!SDL_IntersectRect(&clipped, &cr, &clipped)) clipped = {0, 0, 0, 0};
    }
    const IntRect clip{clipped.x, clipped.y, clipped.w, clipped.h};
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

bool SdlRenderer::NoteCopySize(Cached& c, const IntRect& r) const {
    if (c.lastW == r.w && c.lastH == r.h) return false;
    c.lastW = r.w;
    c.lastH = r.h;
    c.sizeSince = renders_;
    return true;
}

bool SdlRenderer::holdsFittedTextureOf(const SpriteData* sprite) const {
    auto it = sprites_.find(sprite);
    return it != sprites_.end() && !it->second.own.empty() &&
           (it->second.ownW != sprite->width || it->second.ownH != sprite->height);
}

}  // namespace tf::sdl
