// Canvas storage, conversion to sprites, and the distance functions too long to inline.
// Conversion un-premultiplies so sprites hold straight alpha, as the back ends expect.
#include "assets/art/raster.h"

#include <cstdio>

#include <numbers>

#include "assets/art/kept_pictures.h"

namespace tf::art::raster {

// Inside the sweep the distance is radial. Elsewhere the nearer end point decides, which rounds
// the stroke's ends. a1 must not be below a0, or no angle counts as inside the sweep and only the
// two end dots remain.
float Arc(P p, P c, float r, float a0, float a1, float halfWidth) {
    P q = p - c;
    float a = std::atan2(q.y, q.x);
    const float tau = 2 * std::numbers::pi_v<float>;
    // Angle measured from a0, counter-clockwise, in [0, tau).
    float rel = std::fmod(a - a0, tau);
    // fmod keeps the sign of its first argument: with a0 = 0, an angle of -pi/2 stays negative
    // until this turns it into 3pi/2.
    if (rel < 0) rel += tau;
    if (rel <= a1 - a0) return std::fabs(Len(q) - r) - halfWidth;
    P e0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    P e1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    return std::min(Len(p - e0), Len(p - e1)) - halfWidth;
}

// Keeps the smallest squared distance to any edge and flips the sign at each edge crossed by a
// horizontal ray from p, so an odd count means inside. v must not be empty, and neighbouring
// corners must differ because each edge's squared length is a divisor.
float Polygon(P p, std::span<const P> v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        // One end is compared with >= and the other with <, so a ray through a shared corner is
        // not counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Canvas::Canvas(float worldW, float worldH, float pixelsPerUnit)
    : w_(PixelsFor(worldW, pixelsPerUnit)),
      h_(PixelsFor(worldH, pixelsPerUnit)),
      ppu_(pixelsPerUnit),
      px_(static_cast<std::size_t>(w_) * h_ * 4, 0.0f) {}

Sprite Canvas::Finish(std::string name, Vec2 worldSize, Vec2 pivot, bool dither) const {
    auto s = std::make_shared<SpriteData>();
    s->name = std::move(name);
    s->width = w_;
    s->height = h_;
    s->worldSize = worldSize;
    s->pivot = pivot;
    s->pixels.resize(static_cast<std::size_t>(w_) * h_);
    auto byte = [](float v) {
        int b = static_cast<int>(v);
        return b < 0 ? 0 : b > 255 ? 255 : b;
    };
    for (int j = 0; j < h_; ++j) {
        const float* d = &px_[static_cast<std::size_t>(j) * w_ * 4];
        std::uint32_t* out = &s->pixels[static_cast<std::size_t>(j) * w_];
        for (int i = 0; i < w_; ++i, d += 4) {
            float a = d[3];
            if (a <= 0) {
                out[i] = 0;
                continue;
            }
            // Un-premultiply, scale to bytes and round (with noise when dithering).
            float k = 255.0f / a;
            // n lies in [0, 1), so truncation leaves whole values alone, while 10.25 becomes 11
            // for about a quarter of the noise values.
            float n = 0.5f + (dither ? Noise(i, j) : 0.0f);
            out[i] = (static_cast<std::uint32_t>(byte(d[0] * k + n)) << 24) |
                     (static_cast<std::uint32_t>(byte(d[1] * k + n)) << 16) |
                     (static_cast<std::uint32_t>(byte(d[2] * k + n)) << 8) |
                     static_cast<std::uint32_t>(byte(a * 255.0f + 0.5f));
        }
    }
    return s;
}

float Star(P p, P c, float outer, float inner, float round) {
    constexpr float pi = 3.14159265f;
    P v[10];
    for (int i = 0; i < 10; ++i) {
        float a = pi / 2 + static_cast<float>(i) * pi / 5;
        float r = (i % 2 == 0 ? outer : inner) - round;
        v[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    return Polygon(p, v) - round;
}

Sprite Lazy(std::string name, std::string key, float worldW, float worldH, float pixelsPerUnit, Vec2 pivot,
            std::function<Sprite()> make) {
    auto s = std::make_shared<SpriteData>();
    s->name = std::move(name);
    s->width = Canvas::PixelsFor(worldW, pixelsPerUnit);
    s->height = Canvas::PixelsFor(worldH, pixelsPerUnit);
    s->worldSize = {worldW, worldH};
    s->pivot = pivot;
    // Holds copies of the sizes, not s, since a sprite owning a pointer to itself would never be
    // freed.
    s->draw = [key = std::move(key), w = s->width, h = s->height, make = std::move(make)] {
        return DrawKept(key, w, h, [&] { return make()->pixels; });
    };
    return s;
}

std::string KeyOf(std::string_view name, std::initializer_list<float> values) {
    std::string key(name);
    key += ':';
    char b[24];
    for (float v : values) {
        // Nine significant digits tell any two floats apart, and the comma keeps 1,23 distinct
        // from 12,3.
        std::snprintf(b, sizeof b, "%.9g,", static_cast<double>(v));
        key += b;
    }
    return key;
}

}  // namespace tf::art::raster
