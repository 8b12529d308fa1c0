// Software drawing for the procedural art: a float canvas addressed in world units
// (y up, origin at the lower-left corner) plus signed-distance shapes. Distances are
// negative inside a shape; edges are anti-aliased by turning the distance at each
// pixel centre into coverage over one pixel. Internal to tf_art.
#pragma once
#include <functional>
#include <initializer_list>
#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace tf::art::raster {

struct P {
    float x = 0, y = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(P a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline float Len(P a) { return std::sqrt(Dot(a, a)); }
inline P Rotate(P p, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

inline float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline float Smooth(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline Color Mix(Color a, Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
inline Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color Lighter(Color c, float t) { return Mix(c, Color{1, 1, 1, c.a}, t); }
inline Color Darker(Color c, float t) { return Mix(c, Color{0, 0, 0, c.a}, t); }

// ---- signed distances (same units as the point)
inline float Circle(P p, P c, float r) { return Len(p - c) - r; }
// Rounded box: centre, half extents, corner radius (clamped to the smaller half).
inline float Box(P p, P c, P half, float r) {
    r = std::min(r, std::min(half.x, half.y));
    float qx = std::fabs(p.x - c.x) - half.x + r, qy = std::fabs(p.y - c.y) - half.y + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Capsule around the segment a-b.
inline float Segment(P p, P a, P b, float halfWidth) {
    P pa = p - a, ba = b - a;
    float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-12f));
    return Len(pa - ba * h) - halfWidth;
}
// Ellipse, approximate but smooth enough for one-pixel edges.
inline float Ellipse(P p, P c, P radii) {
    P q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
    return (Len(q) - 1) * std::min(radii.x, radii.y);
}
// Arc of a circle of radius r from angle a0 to a1 (radians, counter-clockwise), stroked.
float Arc(P p, P c, float r, float a0, float a1, float halfWidth);
// Closed polygon (any winding).
float Polygon(P p, std::span<const P> v);
// A five-pointed star, point up, with its corners rounded by `round`.
float Star(P p, P c, float outer, float inner, float round);

inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
inline float Intersect(float a, float b) { return std::max(a, b); }

// Deterministic per-pixel noise in [-0.5, 0.5), to break up gradient banding.
inline float Noise(int x, int y) {
    auto h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffff) / 65536.0f - 0.5f;
}

class Canvas {
public:
    // A canvas of worldW x worldH units at pixelsPerUnit (pixel sizes rounded up).
    Canvas(float worldW, float worldH, float pixelsPerUnit);
    int width() const { return w_; }
    int height() const { return h_; }
    float ppu() const { return ppu_; }

    // Composites fn(point) over every pixel; fn returns a straight (not premultiplied)
    // colour whose alpha already holds the coverage.
    template <class F>
    void Paint(F&& fn) {
        PaintPixels([&](int, int, P p) { return fn(p); });
    }
    // As Paint, with the pixel's column and row (row 0 at the top) passed as well.
    template <class F>
    void PaintPixels(F&& fn) {
        for (int j = 0; j < h_; ++j) {
            float y = (static_cast<float>(h_ - j) - 0.5f) / ppu_;
            float* row = &px_[static_cast<std::size_t>(j) * w_ * 4];
            for (int i = 0; i < w_; ++i) {
                float x = (static_cast<float>(i) + 0.5f) / ppu_;
                Color c = fn(i, j, P{x, y});
                if (c.a <= 0) continue;
                float a = std::min(c.a, 1.0f), k = 1 - a;
                float* d = row + i * 4;
                d[0] = c.r * a + d[0] * k;
                d[1] = c.g * a + d[1] * k;
                d[2] = c.b * a + d[2] * k;
                d[3] = a + d[3] * k;
            }
        }
    }
    // The distance to a shape at every pixel centre (row-major, row 0 at the top).
    // Tiles far from the edge take their centre's value: sdf must grow no faster
    // than the true distance, and values are exact only within exactPx pixels of an
    // edge; beyond that only their sign and that they are farther are guaranteed.
    template <class F>
    std::vector<float> Field(F&& sdf, float exactPx) const {
        constexpr int tile = 8;
        const float reach = (tile * 0.7072f + exactPx) / ppu_;
        std::vector<float> out(static_cast<std::size_t>(w_) * h_);
        auto at = [&](int i, int j) {
            return P{(static_cast<float>(i) + 0.5f) / ppu_, (static_cast<float>(h_ - j) - 0.5f) / ppu_};
        };
        for (int tj = 0; tj < h_; tj += tile)
            for (int ti = 0; ti < w_; ti += tile) {
                int ej = std::min(tj + tile, h_), ei = std::min(ti + tile, w_);
                P c{(static_cast<float>(ti + ei) / 2) / ppu_, (static_cast<float>(h_) - static_cast<float>(tj + ej) / 2) / ppu_};
                float dc = sdf(c);
                bool far = std::fabs(dc) > reach;
                for (int j = tj; j < ej; ++j)
                    for (int i = ti; i < ei; ++i)
                        out[static_cast<std::size_t>(j) * w_ + i] = far ? dc : sdf(at(i, j));
            }
        return out;
    }
    // Fills a shape given by its distance function with one colour.
    template <class F>
    void Fill(F&& sdf, Color color) {
        Paint([&](P p) { return WithAlpha(color, color.a * Coverage(sdf(p))); });
    }
    // Coverage of a pixel whose centre is d units from an edge (negative inside).
    float Coverage(float d) const { return Clamp01(0.5f - d * ppu_); }

    Sprite Finish(std::string name, Vec2 worldSize, Vec2 pivot, bool dither = false) const;
    // Pixels across a canvas of this many world units.
    static int PixelsFor(float world, float pixelsPerUnit) {
        return std::max(1, static_cast<int>(std::ceil(world * pixelsPerUnit - 1e-3f)));
    }

private:
    int w_, h_;
    float ppu_;
    std::vector<float> px_;  // premultiplied RGBA, row 0 at the top
};

// A sprite of a canvas worldW x worldH at pixelsPerUnit whose pixels make() draws
// only when they are first needed (and again after a back end freed them). key
// names the picture among all others (every argument that changes its look): it
// finds the pixels kept from an earlier run (kept_pictures.h).
Sprite Lazy(std::string name, std::string key, float worldW, float worldH, float pixelsPerUnit, Vec2 pivot,
            std::function<Sprite()> make);
// A picture's key: its name and numbers written exactly, "Icon:64,0.5,1,".
std::string KeyOf(std::string_view name, std::initializer_list<float> values = {});

}  // namespace tf::art::raster
