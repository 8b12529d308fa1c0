// Which parts of the screen a frame must redraw. Boxes are whole pixels, top-left
// origin, x1 and y1 exclusive. A redrawn region always holds every movable item it
// touches whole: an item cut by a clip edge would be resampled differently from one
// drawn whole, and the seam would show. So a dirty box grows to the items it meets,
// boxes that overlap merge, and both repeat until nothing changes; when that ends
// in too many boxes or most of the screen, the answer is the whole screen.
#pragma once
#include <vector>

namespace tf {

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Contains(const Box& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
    Box Union(const Box& o) const;
    Box Intersect(const Box& o) const;
    friend bool operator==(const Box&, const Box&) = default;
};

// Box of a float rectangle (any sign of width or height), grown by margin pixels
// for filtering and rounding, clipped to screen.
Box BoxAround(float x, float y, float w, float h, int margin, const Box& screen);

struct DirtyPlan {
    bool full = false;       // redraw the whole screen
    std::vector<Box> boxes;  // otherwise these (none: nothing to redraw)
};

// An item drawn over the cached layers: where its pixels are (core) and where its
// filtering can reach (whole, a pixel more). A box that meets an item's core grows
// to its whole; one that only grazes the margin leaves it (nothing visible is cut),
// so neighbours a few pixels apart do not pull each other in.
struct ItemBox {
    Box core, whole;
};

// dirty: what changed (old and new places); items: everything drawn over the cached
// layers. Merges while more than maxBoxes remain, and gives up for a full redraw
// when they cover over fullShare of the screen.
DirtyPlan PlanRedraw(std::vector<Box> dirty, const std::vector<ItemBox>& items, const Box& screen,
                     std::size_t maxBoxes = 12, double fullShare = 0.8);

}  // namespace tf
