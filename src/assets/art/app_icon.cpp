// The icon, in units of a 100 x 100 tile whatever its pixel size, so every size is
// the same picture; below 32 px the gloss is left out, it would only blur.
#include "assets/art/app_icon.h"

#include "assets/art/raster.h"
#include "assets/art/sprites.h"

namespace tf::art {
using namespace raster;

Sprite AppIcon(int pixels) {
    pixels = std::max(pixels, 1);
    const float size = 100;
    Canvas canvas(size, size, static_cast<float>(pixels) / size);
    const bool detail = pixels >= 32;
    const Color top = Color::FromBytes(22, 30, 84), bottom = Color::FromBytes(96, 42, 146);
    canvas.Paint([&](P p) {
        float d = Box(p, {50, 50}, {48, 48}, 20);
        Color c = Mix(bottom, top, Smooth(0, 100, p.y));
        c = Lighter(c, 0.08f * Clamp01(1 - Len(p - P{30, 78}) / 60));
        return WithAlpha(c, canvas.Coverage(d));
    });
    // Two blocks resting, one beside them, and one falling into the gap.
    struct Piece {
        P centre;
        int colour;
    };
    const Piece pieces[] = {{{31, 29}, 0}, {{69, 29}, 3}, {{31, 67}, 4}, {{69, 71}, 1}};
    for (const Piece& piece : pieces) {
        const Color base = BlockColor(piece.colour);
        const float half = 16.5f;
        canvas.Paint([&](P p) {
            float d = Box(p, piece.centre, {half, half}, 6);
            float cover = canvas.Coverage(d);
            if (cover <= 0) return Color{0, 0, 0, 0};
            float t = Clamp01((p.y - (piece.centre.y - half)) / (2 * half));
            Color c = Mix(Darker(base, 0.3f), Lighter(base, 0.18f), t);
            if (detail) {
                float gd = Box(p, {piece.centre.x, piece.centre.y + 9}, {11.5f, 4.5f}, 4.5f);
                c = Mix(c, Color::White(), 0.45f * (1 - Smooth(-0.8f, 0.6f, gd)));
                float rim = Smooth(-1.6f, -0.4f, d);
                c = Mix(c, Darker(base, 0.55f), 0.5f * rim);
            }
            return WithAlpha(c, cover);
        });
    }
    return canvas.Finish("AppIcon", {static_cast<float>(pixels), static_cast<float>(pixels)}, {0.5f, 0.5f});
}

}  // namespace tf::art
