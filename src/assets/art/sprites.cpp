// Blocks, background, panels and particles, drawn once per set of arguments and
// cached for the life of the program: the same arguments always give the same
// shared sprite, so back ends upload each picture once.
#include "assets/art/sprites.h"

#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "assets/art/cache.h"
#include "assets/art/raster.h"

namespace tf::art {
using namespace raster;

namespace {

constexpr float kPixelsPerUnit = 2;
constexpr float kCell = 64;

// The look of one block, in cell units (the cell spans 0..64 on both axes).
Sprite DrawBlock(int colorType, bool selected) {
    const Color base = BlockColor(colorType);
    const Color body = selected ? Lighter(base, 0.16f) : base;
    const P centre{kCell / 2, kCell / 2};
    const float half = 30, radius = 13;
    // The face sits above a darker lip, deepest along the lower edge, so the block
    // reads as a raised key rather than a flat tile.
    const P faceCentre{32, 34.6f};
    const P faceHalf{27.2f, 26.4f};
    const float faceRadius = 11;
    const Color lipTop = Darker(body, 0.12f), lipBottom = Darker(body, selected ? 0.28f : 0.38f);
    const Color faceTop = Lighter(body, 0.2f), faceBottom = Darker(body, 0.1f);
    const Color rimLine = selected ? Color::White() : Darker(base, 0.55f);

    Canvas canvas(kCell, kCell, kPixelsPerUnit);
    canvas.Paint([&](P p) {
        float d = Box(p, centre, {half, half}, radius);
        Color out{0, 0, 0, 0};
        auto over = [&](Color c) {
            float a = c.a, k = 1 - a;
            float oa = a + out.a * k;
            if (oa <= 0) return;
            out = {(c.r * a + out.r * out.a * k) / oa, (c.g * a + out.g * out.a * k) / oa,
                   (c.b * a + out.b * out.a * k) / oa, oa};
        };
        if (d > -0.01f) {
            // Outside: a drop shadow under a resting block, a halo round a selected one;
            // both fade out before the cell edge so neighbours never overlap.
            if (selected) {
                float g = 1 - Smooth(-0.2f, 1.95f, d);
                over(WithAlpha(Lighter(base, 0.75f), 0.8f * g));
            } else {
                float sd = Box(p, {centre.x, centre.y - 1.2f}, {half, half}, radius);
                float g = 1 - Smooth(-0.5f, 1.6f, sd);
                over(WithAlpha(Color{0.02f, 0.0f, 0.08f, 1}, 0.35f * g));
            }
        }
        float cover = canvas.Coverage(d);
        if (cover <= 0) return out;
        // Lip: vertical shade from a little darker to much darker.
        float ty = Clamp01((p.y - 2) / 60);
        Color c = Mix(lipBottom, lipTop, ty);
        // Face with a soft one-unit bevel into the lip.
        float fd = Box(p, faceCentre, faceHalf, faceRadius);
        float face = 1 - Smooth(-0.9f, 0.7f, fd);
        float fy = Clamp01((p.y - 8) / 53);
        Color fc = Mix(faceBottom, faceTop, fy * fy * (3 - 2 * fy));
        // A gentle radial lift at the face centre keeps it from looking flat.
        float rc = Len(p - P{30, 40}) / 36;
        fc = Lighter(fc, 0.05f * Clamp01(1 - rc * rc));
        c = Mix(c, fc, face);
        // Glossy highlight across the top of the face, strongest at its top.
        float gd = Box(p, {32, 50.5f}, {22.5f, 8.5f}, 8.5f);
        float gloss = (1 - Smooth(-1.0f, 0.8f, gd)) * Mix(0.05f, 0.5f, Smooth(42, 59, p.y));
        c = Mix(c, Color::White(), gloss);
        // A small specular glint at the upper-left corner.
        float sd = Ellipse(p, {14.5f, 53}, {3.2f, 2.3f});
        c = Mix(c, Color::White(), 0.75f * (1 - Smooth(-0.8f, 0.6f, sd)));
        // Rim line round the body: dark on resting blocks, white when selected.
        float rimWidth = selected ? 2.6f : 1.1f;
        float rim = Smooth(-rimWidth - 0.6f, -rimWidth + 0.2f, d);
        if (selected) {
            // Light spilling inwards from the white rim makes the block look lit.
            float inner = 1 - Smooth(-rimWidth - 5.0f, -rimWidth, d);
            c = Mix(c, Color::White(), 0.28f * (1 - inner) * (1 - rim));
        }
        c = Mix(c, rimLine, rim * (selected ? 1.0f : 0.55f));
        over(WithAlpha(c, cover));
        return out;
    });
    static const char* names[] = {"Blue", "Green", "Purple", "Red", "Yellow"};
    std::string name = std::string("Block") + names[((colorType % 5) + 5) % 5] + (selected ? "Selected" : "");
    return canvas.Finish(std::move(name), {kCell, kCell}, {0, 0});
}

Sprite DrawBackground() {
    const float w = 660, h = 1160;
    // Nothing in it is sharp, so half a pixel per unit looks the same after linear
    // scaling and keeps the picture small and quick to make.
    Canvas canvas(w, h, 0.5f);
    const Color top = Color::FromBytes(10, 16, 52), mid = Color::FromBytes(36, 28, 98),
                bottom = Color::FromBytes(88, 38, 134);
    struct Ring {
        P c;
        float r, alpha;
    };
    const Ring circles[] = {{{90, 980}, 250, 0.055f},  {{600, 700}, 170, 0.045f}, {{130, 330}, 200, 0.04f},
                            {{560, 150}, 120, 0.05f},  {{420, 1100}, 90, 0.04f}};
    canvas.Paint([&](P p) {
        float t = p.y / h;  // 0 bottom, 1 top
        Color c = t > 0.5f ? Mix(mid, top, Smooth(0.5f, 1.0f, t)) : Mix(bottom, mid, Smooth(0.0f, 0.5f, t));
        float lift = 0;
        for (const Ring& r : circles) {
            P v = p - r.c;
            float d2 = Dot(v, v);
            // A filled disc with a slightly brighter rim, both with soft edges; only
            // the band round the rim needs the exact distance.
            if (d2 > (r.r + 4) * (r.r + 4)) continue;
            if (d2 < (r.r - 10) * (r.r - 10)) {
                lift += r.alpha;
                continue;
            }
            float d = std::sqrt(d2) - r.r;
            float disc = 1 - Smooth(-4, 4, d);
            float rim = 1 - Smooth(0, 5, std::fabs(d + 5));
            lift += r.alpha * disc + r.alpha * 0.8f * rim;
        }
        c = Lighter(c, lift);
        // Vignette towards the sides.
        float vx = (p.x / w - 0.5f) * 2;
        return Darker(c, 0.18f * vx * vx);
    });
    return canvas.Finish("Background", {w, h}, {0.5f, 0.5f}, true);
}

float RoundedRectDensity(float width, float height) {
    return std::min(kPixelsPerUnit, std::sqrt(262144.0f / std::max(width * height, 1.0f)));
}

Sprite DrawRoundedRect(float width, float height, float radius, Color fill, Color border, float borderWidth) {
    // Large panels are drawn at a lower density (never under about one pixel per
    // unit on a full-screen panel) so no panel costs more than a quarter of a million pixels.
    float ppu = RoundedRectDensity(width, height);
    Canvas canvas(width, height, ppu);
    const P c{width / 2, height / 2}, half{width / 2, height / 2};
    std::vector<float> field = canvas.Field([&](P p) { return Box(p, c, half, radius); }, borderWidth * ppu + 1);
    canvas.PaintPixels([&](int i, int j, P) {
        float d = field[static_cast<std::size_t>(j) * canvas.width() + i];
        float cover = canvas.Coverage(d);
        if (cover <= 0) return Color{0, 0, 0, 0};
        Color col = fill;
        if (borderWidth > 0 && border.a > 0) {
            float b = Clamp01(0.5f + (d + borderWidth) * ppu);
            // Blend straight colours by the border's share so a transparent fill keeps
            // a crisp border.
            float a = Mix(fill.a, border.a, b);
            Color mixed = Mix(WithAlpha(fill, 1), WithAlpha(border, 1), a > 0 ? b * border.a / a : 0);
            col = WithAlpha(mixed, a);
        }
        return WithAlpha(col, col.a * cover);
    });
    return canvas.Finish("RoundedRect", {width, height}, {0.5f, 0.5f});
}

}  // namespace

Color BlockColor(int colorType) {
    static constexpr Color table[] = {Color::FromBytes(40, 195, 251), Color::FromBytes(105, 218, 76),
                                      Color::FromBytes(171, 39, 253), Color::FromBytes(251, 39, 101),
                                      Color::FromBytes(251, 221, 40)};
    return table[((colorType % 5) + 5) % 5];
}

Sprite Block(int colorType, bool selected) {
    static Cache<std::tuple<int, bool>> cache;
    int type = ((colorType % 5) + 5) % 5;
    return cache.Get({type, selected}, [&] {
        return Lazy("Block", kCell, kCell, kPixelsPerUnit, {0, 0}, [=] { return DrawBlock(type, selected); });
    });
}

Sprite Background() {
    static Cache<int> cache;
    return cache.Get(0, [] { return Lazy("Background", 660, 1160, 0.5f, {0.5f, 0.5f}, [] { return DrawBackground(); }); });
}

Sprite RoundedRect(float width, float height, float radius, Color fill, Color border, float borderWidth) {
    static Cache<std::tuple<float, float, float, ColorKey, ColorKey, float>> cache;
    return cache.Get({width, height, radius, Key(fill), Key(border), borderWidth},
                     [&] {
                         return Lazy("RoundedRect", width, height, RoundedRectDensity(width, height), {0.5f, 0.5f},
                                     [=] { return DrawRoundedRect(width, height, radius, fill, border, borderWidth); });
                     });
}

Sprite Solid(Color color, float width, float height) {
    static Cache<std::tuple<ColorKey, float, float>> cache;
    return cache.Get({Key(color), width, height}, [&] {
        auto s = std::make_shared<SpriteData>();
        s->name = "Solid";
        s->width = s->height = 4;
        auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
        s->pixels.assign(16, PackRGBA(byte(color.r), byte(color.g), byte(color.b), byte(color.a)));
        s->worldSize = {width, height};
        return Sprite(s);
    });
}

Sprite SoftDot() {
    static Cache<int> cache;
    return cache.Get(0, [] {
        Canvas canvas(16, 16, 4);
        canvas.Paint([](P p) {
            float r = Len(p - P{8, 8}) / 8;
            // A bright middle that fades smoothly to nothing at the rim.
            float a = Clamp01(1 - r);
            return Color{1, 1, 1, a * a * (3 - 2 * a)};
        });
        return canvas.Finish("SoftDot", {16, 16}, {0.5f, 0.5f});
    });
}

Sprite Sparkle() {
    static Cache<int> cache;
    return cache.Get(0, [] {
        Canvas canvas(16, 16, 4);
        canvas.Paint([](P p) {
            P q = (p - P{8, 8}) * (1 / 8.0f);
            float ax = std::fabs(q.x), ay = std::fabs(q.y);
            // An astroid gives the four long points; a round core makes it glow.
            float star = std::pow(ax, 0.6f) + std::pow(ay, 0.6f);
            float points = Clamp01((1 - star) * 3.0f);
            float r = Len(q);
            float core = Clamp01(1 - r * 2.2f);
            return Color{1, 1, 1, std::min(1.0f, points + core * core)};
        });
        return canvas.Finish("Sparkle", {16, 16}, {0.5f, 0.5f});
    });
}

Sprite Lettering(const std::string& text, float width, float height, Color fill, Color outline) {
    static Cache<std::tuple<std::string, float, float, ColorKey, ColorKey>> cache;
    return cache.Get({text, width, height, Key(fill), Key(outline)}, [&] {
        auto s = std::make_shared<SpriteData>();
        s->name = "Lettering";
        s->worldSize = {width, height};
        s->lettering = text;
        s->letteringColor = fill;
        s->letteringOutline = outline;
        return Sprite(s);
    });
}

}  // namespace tf::art
