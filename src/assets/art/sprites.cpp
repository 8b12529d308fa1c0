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

// The symbol of each colour for colour-blind play, as a distance in face units
// (the face spans about -1..1): circle, triangle, diamond, square, star. Each has a
// different outline, so no two colours can be confused by shape alone.
float SymbolShape(int colorType, P q) {
    switch (colorType) {
        case 0: return Circle(q, {0, 0}, 0.52f);
        case 1: {
            const P v[] = {{0, 0.6f}, {0.6f, -0.46f}, {-0.6f, -0.46f}};
            return Polygon(q, v) - 0.06f;
        }
        case 2: {
            const P v[] = {{0, 0.66f}, {0.5f, 0}, {0, -0.66f}, {-0.5f, 0}};
            return Polygon(q, v) - 0.04f;
        }
        case 3: return Box(q, {0, 0}, {0.44f, 0.44f}, 0.08f);
        default: return Star(q, {0, -0.04f}, 0.66f, 0.3f, 0.05f);
    }
}

// The look of one block, in cell units (the cell spans 0..64 on both axes).
std::string BlockName(int colorType, bool selected, bool symbol) {
    static const char* names[] = {"Blue", "Green", "Purple", "Red", "Yellow"};
    return std::string("Block") + names[((colorType % 5) + 5) % 5] + (selected ? "Selected" : "") + (symbol ? "Symbol" : "");
}

Sprite DrawBlock(int colorType, bool selected, bool symbol) {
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
        if (symbol) {
            // Pressed into the face with a lip on one side: dark on the light colours,
            // light on the dark ones, so every symbol stands out from its face.
            P q{(p.x - faceCentre.x) / 22, (p.y - faceCentre.y) / 22};
            float sd = SymbolShape(colorType, q) * 22;
            float lip = SymbolShape(colorType, {q.x, q.y + 1.4f / 22}) * 22;
            const bool darkFace = 0.2126f * base.r + 0.7152f * base.g + 0.0722f * base.b < 0.6f;
            const Color ink = darkFace ? Lighter(base, 0.72f) : Darker(base, 0.62f);
            const Color edge = darkFace ? Darker(body, 0.45f) : Lighter(body, 0.55f);
            c = Mix(c, edge, 0.7f * (1 - Smooth(-0.5f, 0.5f, lip)));
            c = Mix(c, ink, 0.9f * (1 - Smooth(-0.5f, 0.5f, sd)));
        }
        over(WithAlpha(c, cover));
        return out;
    });
    return canvas.Finish(BlockName(colorType, selected, symbol), {kCell, kCell}, {0, 0});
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
    // Chosen so the five stay far apart for red-, green- and blue-blind players too
    // (scripts/cvd_palette.py measures them; docs/colour-vision.md has the figures).
    static constexpr Color table[] = {Color::FromBytes(25, 130, 250), Color::FromBytes(80, 203, 121),
                                      Color::FromBytes(101, 4, 190), Color::FromBytes(201, 10, 59),
                                      Color::FromBytes(255, 240, 47)};
    return table[((colorType % 5) + 5) % 5];
}

Sprite Block(int colorType, bool selected, bool symbol) {
    static Cache<std::tuple<int, bool, bool>> cache;
    int type = ((colorType % 5) + 5) % 5;
    return cache.Get({type, selected, symbol}, [&] {
        std::string name = BlockName(type, selected, symbol);
        return Lazy(name, KeyOf(name), kCell, kCell, kPixelsPerUnit, {0, 0}, [=] { return DrawBlock(type, selected, symbol); });
    });
}

Sprite HeaderBand(float width, float height) {
    static Cache<std::tuple<float, float>> cache;
    return cache.Get({width, height}, [&] {
        // Opaque, so whatever passes behind it (blocks dropping in, banners flying
        // down) is hidden until it comes out under the lower edge; a lit edge line and
        // a short shadow below make that edge read as the front of a shelf.
        constexpr float shadow = 14;
        return Lazy("HeaderBand", KeyOf("HeaderBand", {width, height}), width, height + shadow, 1,
                    {0.5f, shadow / (height + shadow)}, [=] {
                        Canvas canvas(width, height + shadow, 1);
                        const Color top = Color::FromBytes(12, 16, 54), bottom = Color::FromBytes(34, 28, 96);
                        canvas.Paint([&](P p) {
                            if (p.y < shadow) return Color{0.02f, 0.0f, 0.08f, 0.45f * Smooth(0, shadow, p.y)};
                            float t = Clamp01((p.y - shadow) / height);
                            Color c = Mix(bottom, top, Smooth(0, 1, t));
                            float edge = 1 - Smooth(1.5f, 3.5f, p.y - shadow);
                            return Mix(c, Color::FromBytes(150, 140, 230), 0.8f * edge);
                        });
                        return canvas.Finish("HeaderBand", {width, height + shadow}, {0.5f, shadow / (height + shadow)});
                    });
    });
}

Sprite CheckboxFace(bool on, float size) {
    static Cache<std::tuple<bool, float>> cache;
    return cache.Get({on, size}, [&] {
        // On: a filled green disc with a white tick. Off: an empty grey ring, so the
        // two states differ in fill, colour and mark at once.
        Canvas canvas(size, size, kPixelsPerUnit);
        const P c{size / 2, size / 2};
        const float r = size * 0.44f, ring = size * 0.06f;
        canvas.Paint([&](P p) {
            float d = Circle(p, c, r);
            if (!on) {
                float band = std::fabs(d + ring / 2) - ring / 2;
                Color grey = Color::FromBytes(150, 150, 170);
                float inside = canvas.Coverage(d);
                Color out = WithAlpha(Color::FromBytes(20, 16, 40), 0.35f * inside);
                float cover = canvas.Coverage(band);
                return cover > 0 ? Mix(out, WithAlpha(grey, 1), cover) : out;
            }
            float cover = canvas.Coverage(d);
            if (cover <= 0) return Color{0, 0, 0, 0};
            P q = (p - c) * (1 / r);
            float tick = Union(Segment(q, {-0.46f, 0.02f}, {-0.12f, -0.34f}, 0.13f),
                               Segment(q, {-0.12f, -0.34f}, {0.48f, 0.36f}, 0.13f)) * r;
            Color fill = Mix(Color::FromBytes(60, 190, 110), Color::FromBytes(110, 225, 150), Clamp01(p.y / size));
            Color col = Mix(fill, Color::White(), canvas.Coverage(tick));
            return WithAlpha(col, cover);
        });
        return canvas.Finish(on ? "CheckboxOn" : "CheckboxOff", {size, size}, {0.5f, 0.5f});
    });
}

Sprite Background() {
    static Cache<int> cache;
    return cache.Get(0, [] { return Lazy("Background", KeyOf("Background"), 660, 1160, 0.5f, {0.5f, 0.5f}, [] { return DrawBackground(); }); });
}

Sprite RoundedRect(float width, float height, float radius, Color fill, Color border, float borderWidth) {
    static Cache<std::tuple<float, float, float, ColorKey, ColorKey, float>> cache;
    return cache.Get({width, height, radius, Key(fill), Key(border), borderWidth},
                     [&] {
                         std::string key = KeyOf("RoundedRect", {width, height, radius, fill.r, fill.g, fill.b, fill.a,
                                                                   border.r, border.g, border.b, border.a, borderWidth});
                         return Lazy("RoundedRect", key, width, height, RoundedRectDensity(width, height), {0.5f, 0.5f},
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
