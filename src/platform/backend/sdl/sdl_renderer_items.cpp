// The renderer's items one by one: sprites through the camera mapping, text labels
// (with their shadow), a picture's lettering, the overlay, and each item's box on
// screen (which the redrawn boxes are made of, so it must cover every pixel drawn).
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/backend/sdl/sdl_renderer_util.h"

namespace tf::sdl {
namespace {

// Rendered sizes step by about 6% above small sizes, so text that grows in a tween
// reuses a handful of textures, drawn slightly scaled, instead of one per frame.
float Quantize(float pixels) {
    if (pixels <= 24) return std::max(1.0f, std::round(pixels));
    const float step = std::log(1.06f);
    return std::exp(std::round(std::log(pixels) / step) * step);
}

const float kShadowSpread[2][2] = {{1.0f, 0.22f}, {1.6f, 0.13f}};  // offset factor, alpha

}  // namespace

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

}  // namespace tf::sdl
