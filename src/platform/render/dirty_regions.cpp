// Growing and merging dirty boxes; see dirty_regions.h for the rule.
#include "platform/render/dirty_regions.h"

#include <algorithm>
#include <cmath>

namespace tf {

// Reduces the boxes that changed on screen to a few disjoint ones, or to a full redraw. The dirty
// list is clipped to the screen, then goes through rounds that merge boxes, total their area and
// grow them over the items they cut. Growing can create new overlaps and merging can reach further
// items, so a round that changes nothing is what ends the loop.
Box Box::Union(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Box Box::Intersect(const Box& o) const {
    Box b{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return b.empty() ? Box{} : b;
}

Box BoxAround(float x, float y, float w, float h, int margin, const Box& screen) {
    float xa = std::min(x, x + w), xb = std::max(x, x + w), ya = std::min(y, y + h), yb = std::max(y, y + h);
    // Casting NaN or infinity to int is undefined, so such a rectangle counts as the whole screen.
    if (!std::isfinite(xa) || !std::isfinite(xb) || !std::isfinite(ya) || !std::isfinite(yb)) return screen;
    auto lo = [&](float v, int limit0, int limit1) {
        // Clamps while still in float, so a huge coordinate cannot overflow the cast. With margin
        // 2, an edge at 10.3 becomes 8 here, and a far edge at 20.1 becomes 23 in hi.
        return static_cast<int>(std::clamp(std::floor(v) - static_cast<float>(margin), static_cast<float>(limit0),
                                           static_cast<float>(limit1)));
    };
    auto hi = [&](float v, int limit0, int limit1) {
        return static_cast<int>(std::clamp(std::ceil(v) + static_cast<float>(margin), static_cast<float>(limit0),
                                           static_cast<float>(limit1)));
    };
    Box b{lo(xa, screen.x0, screen.x1), lo(ya, screen.y0, screen.y1), hi(xb, screen.x0, screen.x1),
          hi(yb, screen.y0, screen.y1)};
    return b.empty() ? Box{} : b;
}

namespace {

// Merges overlapping boxes until none overlap; true if anything merged.
bool MergeOverlapping(std::vector<Box>& boxes) {
    bool any = false;
    for (bool merged = true; merged;) {
        merged = false;
        // Starts over after a merge, since the union may now reach boxes already compared. Each
        // merge removes one box, so this ends.
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].Overlaps(boxes[j])) {
                    boxes[i] = boxes[i].Union(boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = any = true;
                    break;
                }
    }
    return any;
}

// Merges the pair whose union wastes the least area.
void MergeCheapestPair(std::vector<Box>& boxes) {
    std::size_t bi = 0, bj = 1;
    long best = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // Two 10x10 boxes side by side with a gap of 10 have a 30x10 union: 300 - 200 = 100
            // pixels wasted.
            long waste = boxes[i].Union(boxes[j]).area() - boxes[i].area() - boxes[j].area();
            if (best < 0 || waste < best) best = waste, bi = i, bj = j;
        }
    boxes[bi] = boxes[bi].Union(boxes[bj]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
}

}  // namespace

DirtyPlan PlanRedraw(std::vector<Box> dirty, const std::vector<ItemBox>& items, const Box& screen, std::size_t maxBoxes,
                     double fullShare) {
    DirtyPlan plan;
    std::erase_if(dirty, [](const Box& b) { return b.empty(); });
    for (Box& b : dirty) b = b.Intersect(screen);
    std::erase_if(dirty, [](const Box& b) { return b.empty(); });
    const long limit = static_cast<long>(fullShare * static_cast<double>(screen.area()));
    for (int round = 0; round < 64; ++round) {
        bool grew = MergeOverlapping(dirty);
        while (dirty.size() > maxBoxes) MergeCheapestPair(dirty), grew = true;
        long total = 0;
        for (const Box& b : dirty) total += b.area();
        if (total > limit) {
            plan.full = true;
            return plan;
        }
        // Only a cut item makes a box grow. The grown box may now meet an item tested earlier in
        // this pass, which the next round picks up.
        for (Box& b : dirty)
            for (const ItemBox& item : items)
                if (!item.core.empty() && b.Overlaps(item.core) && !b.Contains(item.whole)) {
                    b = b.Union(item.whole);
                    grew = true;
                }
        // Nothing merged or grew, so the boxes are disjoint, within both limits, and hold whole
        // each item whose core they touch.
        if (!grew) {
            plan.boxes = std::move(dirty);
            return plan;
        }
    }
    plan.full = true;  // did not settle: cheaper to stop than to keep growing
    return plan;
}

}  // namespace tf
