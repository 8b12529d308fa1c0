// SearchBoard: groups, pops and hashing on the searches' flat grid.
#include "rules/search_board.h"

#include <algorithm>

#include "rules/mix.h"

namespace tf {

// Per-thread fill buffers. A slot counts as visited when its mark equals the current
// generation, so a fill never clears the marks of the one before.
struct SearchFill {
    std::vector<std::uint32_t> mark;
    std::vector<std::uint16_t> stack;
    std::uint32_t generation = 0;

    void Begin(std::size_t cells) {
        if (mark.size() < cells) mark.assign(cells, 0);
        if (++generation == 0) {  // wrapped: start the marks afresh
            std::fill(mark.begin(), mark.end(), 0);
            generation = 1;
        }
    }
};

namespace {

SearchFill& Buffers(std::size_t cells) {
    thread_local SearchFill fill;
    fill.Begin(cells);
    return fill;
}

}  // namespace

std::uint64_t CellKey(int slot, int colour) {
    return SplitMix64(static_cast<std::uint64_t>(slot) * SearchBoard::kColours + static_cast<std::uint64_t>(colour));
}

SearchBoard::SearchBoard(const Board& board)
    : width_(board.width()),
      height_(board.height()),
      cells_(static_cast<std::size_t>(board.width() * board.height()), 0),
      heights_(static_cast<std::size_t>(board.width()), 0) {
    // Read as the board would settle: each column packed down, empty columns closed.
    for (int x = 0; x < width_; ++x) {
        int y = 0;
        for (int from = 0; from < height_; ++from)
            if (board.has(x, from)) {
                const int colour = board.at(x, from);
                cells_[static_cast<std::size_t>(columns_ * height_ + y++)] = static_cast<std::uint8_t>(colour + 1);
                ++counts_[static_cast<std::size_t>(colour)];
                colours_ = std::max(colours_, colour + 1);
                ++blocks_;
            }
        if (y > 0) heights_[static_cast<std::size_t>(columns_++)] = static_cast<std::uint8_t>(y);
    }
}

// Fills the group through `start` in the current generation's marks (its colour's
// edge-joined cells), calling `onCell` for each; returns its size.
template <typename OnCell>
int SearchBoard::Flood(SearchFill& fill, int start, OnCell onCell) const {
    const std::uint32_t g = fill.generation;
    const std::uint8_t c = cells_[static_cast<std::size_t>(start)];
    fill.stack.assign(1, static_cast<std::uint16_t>(start));
    fill.mark[static_cast<std::size_t>(start)] = g;
    int size = 0;
    auto visit = [&](int n) {
        if (fill.mark[static_cast<std::size_t>(n)] == g || cells_[static_cast<std::size_t>(n)] != c) return;
        fill.mark[static_cast<std::size_t>(n)] = g;
        fill.stack.push_back(static_cast<std::uint16_t>(n));
    };
    while (!fill.stack.empty()) {
        const int s = fill.stack.back();
        fill.stack.pop_back();
        ++size;
        onCell(s);
        const int cx = s / height_, cy = s % height_;
        if (cx > 0) visit(s - height_);
        if (cx + 1 < columns_) visit(s + height_);  // cells above a column's height are 0
        if (cy > 0) visit(s - 1);
        if (cy + 1 < height_) visit(s + 1);
    }
    return size;
}

void SearchBoard::Moves(std::vector<SearchMove>& out) const {
    out.clear();
    SearchFill& fill = Buffers(cells_.size());
    const std::uint32_t g = fill.generation;
    for (int x = 0; x < columns_; ++x)
        for (int y = 0; y < heights_[static_cast<std::size_t>(x)]; ++y) {
            const int start = x * height_ + y;
            if (fill.mark[static_cast<std::size_t>(start)] == g) continue;
            const std::uint8_t c = cells_[static_cast<std::size_t>(start)];
            // Only a cell that matches its upper or right neighbour (or is matched from
            // below or the left, which the scan has already filled) can start a group.
            const bool up = y + 1 < heights_[static_cast<std::size_t>(x)] && at(x, y + 1) == c;
            const bool right = x + 1 < columns_ && y < heights_[static_cast<std::size_t>(x + 1)] && at(x + 1, y) == c;
            if (!up && !right) continue;
            std::uint64_t code = 0;
            const int size = Flood(fill, start, [&](int s) { code ^= CellKey(s, c); });
            out.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(size),
                           static_cast<std::uint8_t>(c - 1), code});
        }
}

bool SearchBoard::HasMove() const {
    for (int x = 0; x < columns_; ++x)
        for (int y = 0; y < heights_[static_cast<std::size_t>(x)]; ++y) {
            const std::uint8_t c = at(x, y);
            if (y + 1 < heights_[static_cast<std::size_t>(x)] && at(x, y + 1) == c) return true;
            if (x + 1 < columns_ && y < heights_[static_cast<std::size_t>(x + 1)] && at(x + 1, y) == c) return true;
        }
    return false;
}

int SearchBoard::Remove(std::uint16_t slot) {
    SearchFill& fill = Buffers(cells_.size());
    const std::uint32_t g = fill.generation;
    const std::uint8_t c = cells_[slot];
    if (c == 0) return 0;
    int lo = columns_, hi = -1;
    const int size = Flood(fill, slot, [&](int s) {
        lo = std::min(lo, s / height_);
        hi = std::max(hi, s / height_);
    });
    if (size < 2) return 0;  // a group of one cannot be popped; its mark is harmless
    // Clear the group (its cells are the marked ones in columns lo..hi), pack those columns.
    for (int x = lo; x <= hi; ++x) {
        std::uint8_t* col = &cells_[static_cast<std::size_t>(x * height_)];
        const int h = heights_[static_cast<std::size_t>(x)];
        int to = 0;
        for (int y = 0; y < h; ++y)
            if (fill.mark[static_cast<std::size_t>(x * height_ + y)] != g) col[to++] = col[y];
        for (int y = to; y < h; ++y) col[y] = 0;
        heights_[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(to);
    }
    // Close the emptied columns: everything right of the first one slides left.
    int to = lo;
    for (int x = lo; x < columns_; ++x) {
        if (heights_[static_cast<std::size_t>(x)] == 0) continue;
        if (to != x) {
            std::copy_n(&cells_[static_cast<std::size_t>(x * height_)], height_, &cells_[static_cast<std::size_t>(to * height_)]);
            std::fill_n(&cells_[static_cast<std::size_t>(x * height_)], height_, 0);
            heights_[static_cast<std::size_t>(to)] = heights_[static_cast<std::size_t>(x)];
            heights_[static_cast<std::size_t>(x)] = 0;
        }
        ++to;
    }
    columns_ = to;
    blocks_ -= size;
    counts_[static_cast<std::size_t>(c - 1)] = static_cast<std::int16_t>(counts_[static_cast<std::size_t>(c - 1)] - size);
    return size;
}

std::uint64_t SearchBoard::Hash() const {
    std::uint64_t h = 0;
    for (int x = 0; x < columns_; ++x)
        for (int y = 0; y < heights_[static_cast<std::size_t>(x)]; ++y) h ^= CellKey(x * height_ + y, at(x, y));
    return h;
}

int SearchBoard::MostCommonColour() const {
    int best = 0;
    for (int c = 1; c < colours_; ++c)
        if (counts_[static_cast<std::size_t>(c)] > counts_[static_cast<std::size_t>(best)]) best = c;
    return best;
}

}  // namespace tf
