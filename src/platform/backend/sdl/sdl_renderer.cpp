// Frame drawing with SDL_Renderer: camera mapping, sprite textures, text and
// lettering, overlay, and the kept copy of the last frame for screenshots.
#include "platform/backend/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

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

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), text_(renderer) {}

SdlRenderer::~SdlRenderer() { DropTextures(); }

void SdlRenderer::DropTextures() {
    for (auto& [key, c] : sprites_) SDL_DestroyTexture(c.texture);
    sprites_.clear();
    text_.Clear();
}

SDL_Texture* SdlRenderer::TextureFor(const Sprite& sprite) {
    const SpriteData* data = sprite.get();
    if (auto it = sprites_.find(data); it != sprites_.end()) {
        // A live owner means the address still belongs to the sprite we uploaded.
        if (!it->second.owner.expired()) return it->second.texture;
        SDL_DestroyTexture(it->second.texture);
        sprites_.erase(it);
    }
    if (data->width <= 0 || data->height <= 0 ||
        data->pixels.size() < static_cast<std::size_t>(data->width) * data->height)
        return nullptr;
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, data->width, data->height);
    if (!tex) {
        log::Warn("cannot upload sprite " + data->name + ": " + SDL_GetError());
        // Remember the failure so the warning is not repeated every frame.
        sprites_[data] = {sprite, nullptr};
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, data->pixels.data(), data->width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    sprites_[data] = {sprite, tex};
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
    if (SDL_Texture* tex = TextureFor(sprite)) {
        SDL_SetTextureColorMod(tex, Byte(tint.r), Byte(tint.g), Byte(tint.b));
        SDL_SetTextureAlphaMod(tex, Byte(tint.a));
        SDL_FRect dst{x, y, w, h};
        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    if (!sprite->lettering.empty()) DrawLettering(*sprite, x, y, w, h, tint);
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
    float fit = std::min(w / static_cast<float>(t.inkW), h / static_cast<float>(t.inkH));
    style.pointSize = static_cast<int>(Quantize(reference * fit));
    style.outlinePixels = style.outline.a > 0 ? std::max(1, style.pointSize / 10) : 0;
    t = text_.Get(sprite.lettering, style);
    if (!t.texture || t.inkW <= 0 || t.inkH <= 0) return;
    float s = std::min(w / static_cast<float>(t.inkW), h / static_cast<float>(t.inkH));
    SDL_Rect src{t.inkX, t.inkY, t.inkW, t.inkH};
    SDL_FRect dst{x + (w - t.inkW * s) / 2, y + (h - t.inkH * s) / 2, t.inkW * s, t.inkH * s};
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, Byte(sprite.letteringColor.a * tint.a));
    SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
}

void SdlRenderer::DrawSpriteItem(const DrawItem& item, const Mapping& m) {
    if (!item.sprite || item.color.a <= 0) return;
    float x = (item.world.x - m.camX) * m.ppu + m.halfW;
    float top = m.halfH - (item.world.y + item.world.h - m.camY) * m.ppu;
    float w = item.world.w * m.ppu, h = item.world.h * m.ppu;
    // Skip what lies wholly off screen.
    float x0 = std::min(x, x + w), x1 = std::max(x, x + w), y0 = std::min(top, top + h), y1 = std::max(top, top + h);
    if (x1 < 0 || y1 < 0 || x0 > static_cast<float>(m.width) || y0 > static_cast<float>(m.height)) return;
    DrawSpriteAt(item.sprite, x, top, w, h, item.color);
}

void SdlRenderer::DrawTextItem(const DrawItem& item, const Mapping& m) {
    if (item.text.empty() || item.color.a <= 0) return;
    float line = item.fontSize * m.ppu;
    if (line < 2) return;
    float quantized = Quantize(line);
    TextStyle style;
    style.bold = item.bold;
    style.pointSize = text_.PointSizeForLineHeight(quantized, item.bold);
    style.fill = item.color;
    style.outline = item.outline;
    style.outlinePixels = item.outline.a > 0 ? std::max(1, static_cast<int>(std::lround(style.pointSize * 0.08f))) : 0;
    style.align = item.align;
    TextTexture t = text_.Get(item.text, style);
    if (!t.texture || t.lineHeight <= 0) return;
    float s = line / static_cast<float>(t.lineHeight);
    float w = t.width * s, h = t.height * s;
    float ax = (item.anchor.x - m.camX) * m.ppu + m.halfW;
    float ay = m.halfH - (item.anchor.y - m.camY) * m.ppu;
    float x = item.align == TextAlign::Left ? ax : item.align == TextAlign::Right ? ax - w : ax - w / 2;
    float y = ay - h / 2;
    if (x + w < 0 || y + h < 0 || x > static_cast<float>(m.width) || y > static_cast<float>(m.height)) return;
    if (item.shadow) {
        // A soft drop shadow: the silhouette twice, the farther copy fainter.
        float off = std::max(2.0f, line * 0.05f);
        SDL_SetTextureColorMod(t.texture, 0, 0, 0);
        const float spread[2][2] = {{1.0f, 0.22f}, {1.6f, 0.13f}};
        for (const auto& sp : spread) {
            SDL_SetTextureAlphaMod(t.texture, Byte(item.color.a * sp[1]));
            SDL_FRect dst{x + off * 0.4f * sp[0], y + off * sp[0], w, h};
            SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
        }
    }
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, Byte(item.color.a));
    SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
}

void SdlRenderer::Render(const DrawList& list) {
    ++renders_;
    if (renders_ % 256 == 0) {
        // Sprites that are gone release their textures now and then.
        for (auto it = sprites_.begin(); it != sprites_.end();) {
            if (it->second.owner.expired()) {
                SDL_DestroyTexture(it->second.texture);
                it = sprites_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The frame fills the viewport (the whole output unless the window keeps bars).
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    int width = view.w, height = view.h;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(list.clearColor.r), Byte(list.clearColor.g), Byte(list.clearColor.b), 255);
    SDL_RenderClear(renderer_);

    Mapping m;
    m.width = width;
    m.height = height;
    m.ppu = list.orthographicSize > 0 ? static_cast<float>(height) / (2 * list.orthographicSize) : 1.0f;
    m.halfW = static_cast<float>(width) / 2;
    m.halfH = static_cast<float>(height) / 2;
    m.camX = list.cameraPosition.x;
    m.camY = list.cameraPosition.y;
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawItem::Kind::Text)
            DrawTextItem(item, m);
        else
            DrawSpriteItem(item, m);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const OverlayItem& o : list.overlay) {
        if (o.color.a <= 0) continue;
        if (o.sprite) {
            DrawSpriteAt(o.sprite, o.screen.x, o.screen.y, o.screen.w, o.screen.h, o.color);
        } else {
            SDL_SetRenderDrawColor(renderer_, Byte(o.color.r), Byte(o.color.g), Byte(o.color.b), Byte(o.color.a));
            SDL_FRect r{o.screen.x, o.screen.y, o.screen.w, o.screen.h};
            SDL_RenderFillRectF(renderer_, &r);
        }
    }

    if (keepFrames_ && width > 0 && height > 0) {
        frame_.resize(static_cast<std::size_t>(width) * height);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, frame_.data(), width * 4) == 0) {
            frameW_ = width;
            frameH_ = height;
        } else {
            frameW_ = frameH_ = 0;
        }
    }
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::SavePng(const std::string& path, std::string& error) {
    if (frameW_ <= 0 || frameH_ <= 0) {
        error = keepFrames_ ? "no frame has been rendered yet" : "frames are not kept (SetKeepFrames is off)";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), frameW_, frameH_, 32, frameW_ * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    // The frame is opaque whatever the read-back put in the alpha byte.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!rgb) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(rgb, path.c_str()) == 0;
    if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(rgb);
    return ok;
}

}  // namespace tf::sdl
