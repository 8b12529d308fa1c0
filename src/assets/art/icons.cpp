// Interface icons as signed-distance shapes in a [-1, 1] square (y up), filled in
// one colour over a faint drop shadow. Every glyph keeps inside a radius of about
// 0.88 so the shadow and the anti-aliased edge stay inside the sprite.
#include <array>
#include <vector>
#include <numbers>
#include <tuple>

#include "assets/art/cache.h"
#include "assets/art/raster.h"
#include "assets/art/sprites.h"

namespace tf::art {
using namespace raster;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The toes shrink from radius 0.07 at the left to 0.04 at the right, so the print is not
// symmetrical and Shape mirrors x to get the other foot.
float Foot(P q) {
    // Local footprint, toes up: sole, separate heel pad and four toes.
    float d = Ellipse(q, {0, 0.06f}, {0.16f, 0.24f});
    d = Union(d, Ellipse(q, {0.0f, -0.3f}, {0.12f, 0.12f}));
    d = Union(d, Circle(q, {-0.1f, 0.4f}, 0.07f));
    d = Union(d, Circle(q, {0.02f, 0.44f}, 0.06f));
    d = Union(d, Circle(q, {0.12f, 0.4f}, 0.05f));
    d = Union(d, Circle(q, {0.19f, 0.32f}, 0.04f));
    return d;
}

// Both sound icons share this body. The box ends at x = -0.44 and the cone starts at -0.54, so
// they overlap and leave no seam; taking 0.04 off the cone's distance grows it and rounds its
// corners.
float Speaker(P q) {
    const P cone[] = {{-0.5f, 0.2f}, {-0.16f, 0.54f}, {-0.16f, -0.54f}, {-0.5f, -0.2f}};
    float d = Box(q, {-0.6f, 0}, {0.16f, 0.2f}, 0.05f);
    return Union(d, Polygon(q, cone) - 0.04f);
}

// Gives the signed distance from q to the glyph's edge, negative inside. Union, Subtract and
// Intersect combine the parts, so anything cut out has to come after the parts it cuts, or a later
// Union would fill it again.
float Shape(Icon icon, P q) {
    switch (icon) {
        case Icon::Classic: {  // a target
            float r = Len(q);
            // |r - 0.7| - 0.11 is negative for r from 0.59 to 0.81, which makes a ring; the next
            // covers 0.27 to 0.47, and the bull's eye ends at 0.12.
            float d = std::fabs(r - 0.7f) - 0.11f;
            d = Union(d, std::fabs(r - 0.37f) - 0.1f);
            return Union(d, r - 0.12f);
        }
        case Icon::Timed: {  // an alarm clock
            P c{0, -0.06f};
            float d = std::fabs(Len(q - c) - 0.62f) - 0.11f;
            // The long hand reaches 0.38 + 0.075 = 0.455 from the centre, short of the rim's inner
            // edge at 0.51, so a gap stays visible.
            d = Union(d, Segment(q, c, c + P{0, 0.38f}, 0.075f));
            d = Union(d, Segment(q, c, c + P{0.27f, -0.12f}, 0.075f));
            d = Union(d, Box(q, {0, 0.76f}, {0.15f, 0.06f}, 0.05f));
            d = Union(d, Box(q, {0, 0.66f}, {0.05f, 0.08f}, 0.02f));
            // Two bells, one each side of the knob.
            P m{std::fabs(q.x), q.y};
            return Union(d, Arc(m, {0.5f, 0.5f}, 0.18f, 0.1f, 1.9f, 0.07f));
        }
        case Icon::Move: {  // footprints walking up and to the right
            const float s = 1.18f;
            // Dividing the point by s draws the foot 1.18 times larger. The result is multiplied
            // by s again below, since a distance measured in the foot's own space would be too
            // short and spoil the edge and shadow.
            P left = Rotate(q - P{-0.3f, -0.24f}, 0.18f) * (1 / s);
            P right = Rotate(q - P{0.3f, 0.22f}, -0.12f) * (1 / s);
            P mirrored{-right.x, right.y};
            return Union(Foot(left), Foot(mirrored)) * s;
        }
        case Icon::OneStage: {  // a round badge with a "1" cut out
            float d = Circle(q, {0, 0}, 0.84f);
            // Stem, flag and base are joined into one digit first, so that a single Subtract cuts
            // the whole "1" out of the disc.
            float one = Segment(q, {0.06f, -0.44f}, {0.06f, 0.46f}, 0.12f);
            one = Union(one, Segment(q, {0.06f, 0.46f}, {-0.2f, 0.26f}, 0.1f));
            one = Union(one, Segment(q, {-0.2f, -0.46f}, {0.3f, -0.46f}, 0.09f));
            return Subtract(d, one);
        }
        case Icon::Pause:
            return Union(Box(q, {-0.3f, 0}, {0.15f, 0.62f}, 0.08f), Box(q, {0.3f, 0}, {0.15f, 0.62f}, 0.08f));
        case Icon::SoundOn: {
            // Adding to q moves the drawing the other way: the speaker's left edge goes from -0.76
            // to -0.84, still inside the 0.88 limit, and makes room for the waves.
            P s = q + P{0.08f, 0};
            float d = Speaker(s);
            d = Union(d, Arc(s, {-0.18f, 0}, 0.36f, -0.8f, 0.8f, 0.075f));
            return Union(d, Arc(s, {-0.18f, 0}, 0.66f, -0.85f, 0.85f, 0.075f));
        }
        case Icon::SoundOff: {
            P s = q + P{0.12f, 0};
            float d = Speaker(s);
            d = Union(d, Segment(s, {0.18f, 0.24f}, {0.66f, -0.24f}, 0.085f));
            return Union(d, Segment(s, {0.18f, -0.24f}, {0.66f, 0.24f}, 0.085f));
        }
        case Icon::Play: {
            const float r = 0.08f;
            // The corners are pulled in and the triangle is then grown by r, which rounds them
            // without moving the left edge: -0.34 + 0.08 - 0.08 = -0.34. The tip ends near 0.6,
            // not 0.7.
            const P tri[] = {{-0.34f + r, 0.62f - 1.8f * r}, {-0.34f + r, -0.62f + 1.8f * r}, {0.7f - 2.2f * r, 0}};
            return Polygon(q, tri) - r;
        }
        case Icon::Restart: {  // a circular arrow, counter-clockwise
            // Angles are in radians, counter-clockwise from +x. The arc sweeps 4.9 of the 6.28 in
            // a full turn; the remaining 1.38 or so is the gap the arrow head points into.
            const float a0 = 1.85f, a1 = a0 + 4.9f, r = 0.54f;
            float d = Arc(q, {0, 0}, r, a0, a1, 0.11f);
            P e{r * std::cos(a1), r * std::sin(a1)};
            // t is the direction of travel at the arc's end and n points outwards from the centre.
            // The head's tip lies 0.3 ahead along t, and its two back corners sit 0.04 behind the
            // end so that the head overlaps the stroke.
            P t{-std::sin(a1), std::cos(a1)}, n{std::cos(a1), std::sin(a1)};
            const P head[] = {e + t * 0.3f, e + n * 0.28f - t * 0.04f, e - n * 0.28f - t * 0.04f};
            return Union(d, Polygon(q, head) - 0.03f);
        }
        case Icon::Home: {
            const P roof[] = {{-0.8f, 0.04f}, {0, 0.76f}, {0.8f, 0.04f}};
            float d = Polygon(q, roof) - 0.04f;
            d = Union(d, Box(q, {0, -0.34f}, {0.5f, 0.4f}, 0.06f));
            // The chimney's foot at y = 0.26 is hidden in the roof, whose slope is at about 0.36
            // there.
            d = Union(d, Box(q, {0.44f, 0.46f}, {0.08f, 0.2f}, 0.02f));
            // The door reaches down to -0.8, below the wall's foot at -0.74, so the cut is open at
            // the bottom and leaves no sill.
            return Subtract(d, Box(q, {0, -0.56f}, {0.15f, 0.24f}, 0.07f));
        }
        case Icon::Close:
            return Union(Segment(q, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.14f),
                         Segment(q, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.14f));
        case Icon::Leaderboard: {
            // Centre minus half height is -0.68 for all three bars, so they share a baseline;
            // change both numbers together to alter a bar's height.
            float d = Box(q, {0, -0.06f}, {0.19f, 0.62f}, 0.06f);
            d = Union(d, Box(q, {-0.47f, -0.26f}, {0.19f, 0.42f}, 0.06f));
            return Union(d, Box(q, {0.47f, -0.38f}, {0.19f, 0.3f}, 0.06f));
        }
        case Icon::Achievements: {  // a trophy with a star on the cup
            float cup = Union(Circle(q, {0, 0.3f}, 0.48f), Box(q, {0, 0.5f}, {0.48f, 0.2f}, 0.02f));
            // The circle alone would bulge up to 0.78; keeping only what lies below y = 0.7 gives
            // the cup a flat rim.
            cup = Intersect(cup, q.y - 0.7f);
            // Folding x onto its positive side makes one arc serve as both handles.
            P m{std::fabs(q.x), q.y};
            float d = Union(cup, Arc(m, {0.48f, 0.42f}, 0.2f, -1.9f, 1.5f, 0.065f));
            d = Union(d, Box(q, {0, -0.3f}, {0.08f, 0.2f}, 0.02f));
            d = Union(d, Box(q, {0, -0.5f}, {0.2f, 0.05f}, 0.03f));
            d = Union(d, Box(q, {0, -0.68f}, {0.36f, 0.11f}, 0.05f));
            return Subtract(d, Star(q, {0, 0.36f}, 0.22f, 0.1f, 0.02f));
        }
        case Icon::Settings: {  // an eight-toothed gear
            float r = Len(q), a = std::atan2(q.y, q.x);
            const float sector = 2 * kPi / 8;
            // Folds the angle into one sector centred on 0, so a single tooth box stands for all
            // eight: 50 degrees becomes (50 + 22.5) mod 45 - 22.5 = 5. The added 4 * kPi is 16
            // whole sectors; it changes no result but keeps fmod's argument positive, as fmod
            // keeps the sign.
            float local = std::fmod(a + sector / 2 + 4 * kPi, sector) - sector / 2;
            P lp{r * std::cos(local), r * std::sin(local)};
            // The tooth spans 0.54 to 0.86, so its root is buried in the disc of radius 0.6.
            float d = Union(Circle(q, {0, 0}, 0.6f), Box(lp, {0.7f, 0}, {0.16f, 0.15f}, 0.05f));
            return Subtract(d, Circle(q, {0, 0}, 0.24f));
        }
        case Icon::Info: {
            float d = std::fabs(Len(q) - 0.72f) - 0.1f;
            d = Union(d, Circle(q, {0, 0.33f}, 0.1f));
            return Union(d, Box(q, {0, -0.16f}, {0.09f, 0.28f}, 0.06f));
        }
        case Icon::Star:
            return Star(q, {0, -0.05f}, 0.88f, 0.4f, 0.07f);
        case Icon::Check:
            return Union(Segment(q, {-0.56f, 0.02f}, {-0.18f, -0.38f}, 0.14f),
                         Segment(q, {-0.18f, -0.38f}, {0.6f, 0.46f}, 0.14f));
        case Icon::Stats: {  // a rising line over an axis: figures of play
            float d = Box(q, {0, -0.66f}, {0.66f, 0.05f}, 0.03f);
            d = Union(d, Box(q, {-0.66f, 0}, {0.05f, 0.66f}, 0.03f));
            d = Union(d, Segment(q, {-0.44f, -0.36f}, {-0.1f, 0.02f}, 0.09f));
            d = Union(d, Segment(q, {-0.1f, 0.02f}, {0.14f, -0.18f}, 0.09f));
            return Union(d, Segment(q, {0.14f, -0.18f}, {0.58f, 0.5f}, 0.09f));
        }
    }
    // Reached only by a value with no case above. A positive distance everywhere means outside, so
    // the glyph is blank.
    return 1;
}

// Indexed by the enumerator's value with no range check, so the order here must follow Icon's and
// a new icon needs an entry. The name also goes into the sprite's key in IconSprite.
const char* IconName(Icon icon) {
    static const char* names[] = {"Classic", "Timed", "Move",    "OneStage",     "Pause",    "SoundOn",
                                  "SoundOff", "Play", "Restart", "Home",         "Close",    "Leaderboard",
                                  "Achievements", "Settings", "Info", "Star", "Check", "Stats"};
    return names[static_cast<int>(icon)];
}

// Two pixels per unit, capped so a huge icon stays a sensible texture.
float IconDensity(float size) { return std::min(2.0f, 512.0f / std::max(size, 1.0f)); }

Sprite DrawIcon(Icon icon, float size, Color color) {
    float ppu = IconDensity(size);
    Canvas canvas(size, size, ppu);
    const float half = size / 2;
    // Shape distances are in half-sizes; the field holds them in units.
    std::vector<float> field = canvas.Field(
        [&](P p) { return Shape(icon, (p - P{half, half}) * (1 / half)) * half; }, 2.5f);
    const int w = canvas.width(), h = canvas.height();
    // The shadow is the shape moved down a little: read the field that many rows up.
    const float drop = 0.06f * half * ppu;
    // The drop is rarely a whole number of rows. For size 64 at 2 pixels a unit it is 0.06 * 32 *
    // 2 = 3.84: three rows, and a fraction of 0.84 that weights the fourth.
    const int dropRows = static_cast<int>(drop);
    const float dropFrac = drop - static_cast<float>(dropRows);
    // Rows beyond the picture count as far outside the shape, so they cast no shadow and the field
    // is never read out of bounds. Only j needs the check, as i is the painted pixel's own column.
    auto fieldAt = [&](int i, int j) {
        return j < 0 || j >= h ? 1e6f : field[static_cast<std::size_t>(j) * w + i];
    };
    canvas.PaintPixels([&](int i, int j, P) {
        float d = field[static_cast<std::size_t>(j) * w + i];
        float cover = canvas.Coverage(d);
        float sd = Mix(fieldAt(i, j - dropRows), fieldAt(i, j - dropRows - 1), dropFrac);
        // The shadow's edge is softened over about two pixels.
        float shadow = 0.22f * Clamp01(0.5f - sd * ppu * 0.5f);
        float a = color.a * cover;
        // Fill over shadow, composited here so one pass does both.
        float outA = a + shadow * (1 - a);
        // Also guards the division below.
        if (outA <= 0) return Color{0, 0, 0, 0};
        // The shadow is black and adds no colour, so the fill's colour is scaled by its share of
        // the total alpha. With a = 0.5 and shadow = 0.22, outA is 0.61 and k about 0.82.
        float k = a / outA;
        return Color{color.r * k, color.g * k, color.b * k, outA};
    });
    return canvas.Finish(std::string("Icon") + IconName(icon), {size, size}, {0.5f, 0.5f});
}

}  // namespace

Sprite IconSprite(Icon icon, float size, Color color) {
    static Cache<std::tuple<int, float, ColorKey>> cache;
    // Sizes and colours are compared as exact floats, so a colour that changes a little every
    // frame would add a sprite each time, and nothing is ever removed.
    return cache.Get({static_cast<int>(icon), size, Key(color)}, [&] {
        std::string name = std::string("Icon") + IconName(icon);
        // The density given here must be the one DrawIcon computes for itself, hence the shared
        // IconDensity. The drawing lambda copies its captures because it may outlive this call's
        // arguments.
        return Lazy(name, KeyOf(name, {size, color.r, color.g, color.b, color.a}), size, size, IconDensity(size),
                    {0.5f, 0.5f},
                    [=] { return DrawIcon(icon, size, color); });
    });
}

}  // namespace tf::art
