// Title screen pictures, drawn once per argument set and cached.
#include "assets/art/title_art.h"

#include <tuple>

#include "assets/art/cache.h"
#include "assets/art/raster.h"
#include "assets/art/sprites.h"

namespace tf::art {
using namespace raster;

namespace {

// Draws rounded button pictures pixel by pixel from signed distances: a distance below zero lies
// inside a shape, and the canvas turns it into edge coverage. The public functions at the end look
// up a cache by their full argument set and, on a miss, make a lazy sprite whose callback runs the
// matching draw function. Both the lazy sprite and the drawing use the density here, so the
// announced size and the painted pixels must keep sharing it.
constexpr float kPpu = 2;

// The badge's centre and radius for a face of this size.
struct Badge {
    P centre;
    float radius;
};
// The badge keeps 9 units clear of the right and top edges whatever its radius. A height of 100
// gives radius 16 and a centre 25 units below the top; from a height of about 106 the radius stays
// at 17.
Badge BadgeOf(float width, float height) {
    float r = std::min(height * 0.16f, 17.0f);
    return {{width - r - 9, height - r - 9}, r};
}

Sprite DrawModeFace(float width, float height, Color face, bool selected) {
    Canvas canvas(width, height, kPpu);
    const P c{width / 2, height / 2}, half{width / 2 - 1, height / 2 - 1};
    const float radius = std::min(width, height) * 0.3f;
    const float rim = selected ? 5.0f : 2.0f;
    const Color top = selected ? Lighter(face, 0.18f) : Darker(face, 0.42f);
    const Color bottom = selected ? Darker(face, 0.08f) : Darker(face, 0.58f);
    const Color rimColor = selected ? Color::White() : Color{1, 1, 1, 0.3f};
    const float fillAlpha = selected ? 1.0f : 0.8f;
    const Badge badge = BadgeOf(width, height);
    canvas.Paint([&](P p) {
        float d = Box(p, c, half, radius);
        float cover = canvas.Coverage(d);
        if (cover <= 0) return Color{0, 0, 0, 0};
        Color col = WithAlpha(Mix(bottom, top, Clamp01(p.y / height)), fillAlpha);
        // Ramps from 0 to 1 over half a unit, one pixel at this density, centred where the rim
        // begins. With a rim of 5, d = -5.25 gives 0, -5 gives 0.5 and -4.75 gives 1.
        float onRim = Clamp01(0.5f + (d + rim) * kPpu);
        col = Mix(col, rimColor, onRim * rimColor.a);
        col.a = std::max(col.a, onRim * rimColor.a);
        // The badge: a white disc with a tick in the face colour, or an empty ring.
        float bd = Circle(p, badge.centre, badge.radius);
        if (selected) {
            float disc = canvas.Coverage(bd);
            col = Mix(col, Color::White(), disc);
            // The tick is laid out in units of the badge radius, so it scales with the badge. Its
            // distance is multiplied by the radius again below, because Coverage expects canvas
            // units.
            P q = (p - badge.centre) * (1 / badge.radius);
            float tick = Union(Segment(q, {-0.5f, 0.02f}, {-0.14f, -0.36f}, 0.15f),
                               Segment(q, {-0.14f, -0.36f}, {0.52f, 0.4f}, 0.15f)) * badge.radius;
            col = Mix(col, WithAlpha(Darker(face, 0.25f), 1), canvas.Coverage(tick) * disc);
        } else {
            // Negative where bd is between -3 and 0, which makes a ring 3 units thick just inside
            // the badge's radius.
            float ring = canvas.Coverage(std::fabs(bd + 1.5f) - 1.5f);
            col = Mix(col, Color{1, 1, 1, 1}, 0.55f * ring);
        }
        return WithAlpha(col, col.a * cover);
    });
    return canvas.Finish(selected ? "ModeFaceSelected" : "ModeFaceUnselected", {width, height}, {0.5f, 0.5f});
}

Sprite DrawSwitchFace(bool soundOn, float size, Color fill) {
    Sprite icon = IconSprite(soundOn ? Icon::SoundOn : Icon::SoundOff, size * 0.6f);
    Canvas canvas(size, size, kPpu);
    const P c{size / 2, size / 2};
    canvas.Paint([&](P p) {
        // The same rounded square as the round buttons beside it.
        float d = Box(p, c, {size / 2, size / 2}, size * 0.32f);
        float cover = canvas.Coverage(d);
        if (cover <= 0) return Color{0, 0, 0, 0};
        float onRim = Clamp01(0.5f + (d + 3) * kPpu);
        Color col = Mix(WithAlpha(fill, 1), Color{1, 1, 1, 1}, onRim);
        // Opacity is blended apart from the colour, from the fill's own alpha inside to 0.35 on
        // the rim.
        col.a = Mix(fill.a, 0.35f, onRim);
        return WithAlpha(col, col.a * cover);
    });
    // The icon's pixels laid over the disc, centred (both at the same density).
    const int ox = (canvas.width() - icon->width) / 2, oy = (canvas.height() - icon->height) / 2;
    canvas.PaintPixels([&](int i, int j, P) {
        int x = i - ox, y = j - oy;
        // The callback runs for the whole canvas, so pixels beyond the icon must return clear
        // before the index is formed.
        if (x < 0 || y < 0 || x >= icon->width || y >= icon->height) return Color{0, 0, 0, 0};
        std::uint32_t v = icon->Pixels()[static_cast<std::size_t>(y) * icon->width + x];
        auto ch = [v](int shift) { return static_cast<float>((v >> shift) & 0xff) / 255.0f; };
        return Color{ch(24), ch(16), ch(8), ch(0)};
    });
    return canvas.Finish(soundOn ? "SoundOnFace" : "SoundOffFace", {size, size}, {0.5f, 0.5f});
}

}  // namespace

Sprite ModeButtonFace(float width, float height, Color face, bool selected) {
    static Cache<std::tuple<float, float, ColorKey, bool>> cache;
    return cache.Get({width, height, Key(face), selected}, [&] {
        const char* name = selected ? "ModeFaceSelected" : "ModeFaceUnselected";
        // The key values leave out `selected` because the name already differs by it. The callback
        // captures copies, so it does not depend on this call's arguments still existing.
        return Lazy(name, KeyOf(name, {width, height, face.r, face.g, face.b, face.a}), width, height,
                    kPpu, {0.5f, 0.5f}, [=] { return DrawModeFace(width, height, face, selected); });
    });
}

Sprite SoundSwitchFace(bool soundOn, float size, Color fill) {
    static Cache<std::tuple<bool, float, ColorKey>> cache;
    return cache.Get({soundOn, size, Key(fill)}, [&] {
        const char* name = soundOn ? "SoundOnFace" : "SoundOffFace";
        return Lazy(name, KeyOf(name, {size, fill.r, fill.g, fill.b, fill.a}), size, size, kPpu,
                    {0.5f, 0.5f}, [=] { return DrawSwitchFace(soundOn, size, fill); });
    });
}

}  // namespace tf::art
