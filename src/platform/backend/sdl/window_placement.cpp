// Window size and position arithmetic; see the header for the rules.
#include "platform/backend/sdl/window_placement.h"

#include <algorithm>
#include <cstdlib>

namespace tf::sdl {
namespace {

// Largest 9:16 size inside w x h (at least 9 x 16), height a multiple of 16 so the
// shape is exact.
void Portrait(int w, int h, int& outW, int& outH) {
    int units = std::max(1, std::min(w / 9, h / 16));
    outW = units * 9;
    outH = units * 16;
}

IntRect Centred(IntRect area, FrameBorders f, int w, int h) {
    int fullW = w + f.left + f.right, fullH = h + f.top + f.bottom;
    return {area.x + (area.w - fullW) / 2 + f.left, area.y + (area.h - fullH) / 2 + f.top, w, h};
}

}  // namespace

IntRect FirstWindow(IntRect usable, FrameBorders f) {
    int roomW = std::min(usable.w - 2 * kScreenMargin - f.left - f.right, kLargestWindowWidth);
    int roomH = std::min(usable.h - 2 * kScreenMargin - f.top - f.bottom, kLargestWindowHeight);
    int w = 0, h = 0;
    Portrait(roomW, roomH, w, h);
    // On a screen too small for it, the smallest readable window still opens.
    if (w < kMinWindowWidth || h < kMinWindowHeight) {
        w = kMinWindowWidth;
        h = kMinWindowHeight;
    }
    return Centred(usable, f, w, h);
}

IntRect FitWindow(IntRect saved, bool hasPosition, const std::vector<IntRect>& areas, FrameBorders f) {
    if (areas.empty()) return saved;
    IntRect area = areas.front();
    if (hasPosition) {
        int cx = saved.x + saved.w / 2, cy = saved.y + saved.h / 2;
        for (const IntRect& a : areas)
            if (cx >= a.x && cx < a.x + a.w && cy >= a.y && cy < a.y + a.h) area = a;
    }
    int w = std::max(saved.w, kMinWindowWidth), h = std::max(saved.h, kMinWindowHeight);
    int roomW = std::max(area.w - f.left - f.right, kMinWindowWidth);
    int roomH = std::max(area.h - f.top - f.bottom, kMinWindowHeight);
    if (w > roomW || h > roomH) {
        // Shrink keeping the shape, never below the minimum.
        double k = std::min(static_cast<double>(roomW) / w, static_cast<double>(roomH) / h);
        w = std::max(kMinWindowWidth, static_cast<int>(w * k));
        h = std::max(kMinWindowHeight, static_cast<int>(h * k));
    }
    if (!hasPosition) return Centred(area, f, w, h);
    int x = std::clamp(saved.x, area.x + f.left, std::max(area.x + f.left, area.x + area.w - f.right - w));
    int y = std::clamp(saved.y, area.y + f.top, std::max(area.y + f.top, area.y + area.h - f.bottom - h));
    return {x, y, w, h};
}

IntRect PortraitViewport(int w, int h) {
    if (w <= 0 || h <= 0) return {0, 0, std::max(w, 0), std::max(h, 0)};
    // Not rounded to whole units here: a window a pixel off 9:16 keeps all its pixels.
    int vw = w, vh = h;
    if (static_cast<long>(w) * 16 > static_cast<long>(h) * 9)
        vw = std::max(1, static_cast<int>(static_cast<long>(h) * 9 / 16));
    else
        vh = std::max(1, static_cast<int>(static_cast<long>(w) * 16 / 9));
    if (std::abs(vw - w) <= 1) vw = w;
    if (std::abs(vh - h) <= 1) vh = h;
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

}  // namespace tf::sdl
