// Board: the rules of play on a grid of colour codes.
#include "rules/board.h"

#include <algorithm>

namespace tf {

namespace {

// Per-thread buffers, so that searches running millions of fills allocate nothing.
// Whoever holds them calls nothing else that takes them.
struct Scratch {
    std::vector<std::uint8_t> visited;
    std::vector<Index> cells;
};

// Hands out this thread's one pair of buffers, flags zeroed and list emptied while their capacity
// stays. A second call wipes what an earlier holder still uses, as both get the same object.
Scratch& Buffers(std::size_t cells) {
    thread_local Scratch s;
    s.visited.assign(cells, 0);
    s.cells.clear();
    return s;
}

}  // namespace

Board::Board(int width, int height)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      cells_(static_cast<std::size_t>(width_ * height_), static_cast<std::int8_t>(kEmpty)) {}

void Board::set(int x, int y, int colour) {
    if (!inside(x, y)) return;
    // Clamping before the cast keeps a large code from wrapping to a negative one: 200 is stored
    // as 127.
    cells_[Slot(x, y)] = static_cast<std::int8_t>(colour < 0 ? kEmpty : std::min(colour, 127));
}

int Board::blocks() const {
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](std::int8_t c) { return c != kEmpty; }));
}

// Indexes without checks, so (x, y) must be on the board and `visited` must have one flag per
// cell. Callers also make sure the cell holds a block, since empty cells would match one another
// and fill like a colour.
void Board::Flood(int x, int y, std::vector<std::uint8_t>& visited, std::vector<Index>& out) const {
    const std::int8_t colour = cells_[Slot(x, y)];
    auto visit = [&](int nx, int ny) {
        const std::size_t slot = Slot(nx, ny);
        if (visited[slot] || cells_[slot] != colour) return;
        // Marked when found, not when expanded, so a cell reached from two neighbours enters `out`
        // once.
        visited[slot] = 1;
        out.emplace_back(nx, ny);
    };
    // `out` doubles as the queue: cells enter it when found and are expanded in turn,
    // each looking left, up, right and down.
    visited[Slot(x, y)] = 1;
    out.emplace_back(x, y);
    // Starts at the cell just added, leaving earlier contents of `out` alone. The size is read
    // again on each pass because visits lengthen the list.
    for (std::size_t head = out.size() - 1; head < out.size(); ++head) {
        // Copies, not a reference: a visit may reallocate `out`.
        const int cx = out[head].row, cy = out[head].col;
        // These edge tests are the only bounds checks, as `visit` indexes directly. Without them a
        // step up from the top row would land in the next column's bottom slot.
        if (cx > 0) visit(cx - 1, cy);
        if (cy + 1 < height_) visit(cx, cy + 1);
        if (cx + 1 < width_) visit(cx + 1, cy);
        if (cy > 0) visit(cx, cy - 1);
    }
}

std::vector<Index> Board::Group(int x, int y) const {
    std::vector<Index> result;
    if (!has(x, y)) return result;
    // Only the flags are borrowed; the cells go into the caller's own vector, which a later fill
    // cannot overwrite.
    Flood(x, y, Buffers(cells_.size()).visited, result);
    return result;
}

void Board::SortForPopping(std::vector<Index>& cells) {
    // `col` is the height and `row` the column, so (0,0), (1,1), (0,1) sort to (0,1), (1,1),
    // (0,0).
    std::sort(cells.begin(), cells.end(),
              [](const Index& a, const Index& b) { return a.col != b.col ? a.col > b.col : a.row < b.row; });
}

std::vector<BoardFall> Board::Fall() {
    std::vector<BoardFall> falls;
    FallInto(&falls);
    return falls;
}

// Fills each gap with the nearest block above it. A column reading 3, empty, empty, 5, 2 from the
// bottom becomes 3, 5, 2, recorded as falls 3 to 1 and 4 to 2. The source is emptied at once, so
// the next gap's search passes over it.
void Board::FallInto(std::vector<BoardFall>* falls) {
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y) {
            if (has(x, y)) continue;
            int k = y + 1;
            while (k < height_ && !has(x, k)) ++k;
            if (k >= height_) break;  // nothing above: the rest of the column is empty
            cells_[Slot(x, y)] = cells_[Slot(x, k)];
            cells_[Slot(x, k)] = kEmpty;
            if (falls) falls->push_back({x, k, y});
        }
}

std::vector<BoardShift> Board::CloseColumns() {
    std::vector<BoardShift> shifts;
    CloseInto(&shifts);
    return shifts;
}

// Tests only the bottom cells, so the columns must already be packed; a floating block would make
// its column count as empty. With columns 1 and 2 empty and 3 and 4 filled, the slides are 3 to 1,
// then 4 to 2.
void Board::CloseInto(std::vector<BoardShift>* shifts) {
    for (int x = 0; x < width_; ++x) {
        if (has(x, 0)) continue;
        int k = x + 1;
        while (k < width_ && !has(k, 0)) ++k;
        if (k >= width_) break;  // no column to the right holds a block
        for (int y = 0; y < height_; ++y) {
            cells_[Slot(x, y)] = cells_[Slot(k, y)];
            // Emptying the source turns it into a gap that a later pass can fill from further
            // right.
            cells_[Slot(k, y)] = kEmpty;
        }
        if (shifts) shifts->push_back({k, x});
    }
}

bool Board::Finished() const {
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y) {
            const int c = at(x, y);
            // Looking right and up is enough: a pair is met from its left or lower cell. Off-board
            // neighbours read as empty, which `c` is not here.
            if (c != kEmpty && (at(x + 1, y) == c || at(x, y + 1) == c)) return false;
        }
    return true;
}

std::vector<Index> Board::Cells() const {
    std::vector<Index> cells;
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y)
            if (has(x, y)) cells.emplace_back(x, y);
    return cells;
}

std::vector<Index> Board::EmptyCells() const {
    std::vector<Index> cells;
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y)
            if (!has(x, y)) cells.emplace_back(x, y);
    return cells;
}

std::vector<BoardGroup> Board::Groups() const {
    std::vector<BoardGroup> groups;
    // One set of flags serves the whole scan, so a group is filled once, from its first cell in
    // scan order. Nothing in the loop may take the buffers again.
    Scratch& scratch = Buffers(cells_.size());
    std::vector<std::uint8_t>& visited = scratch.visited;
    std::vector<Index>& group = scratch.cells;
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y) {
            if (!has(x, y) || visited[Slot(x, y)]) continue;
            // Only the cell list restarts; clearing the flags too would report a group once for
            // each of its cells.
            group.clear();
            Flood(x, y, visited, group);
            if (group.size() >= 2) groups.push_back({Index(x, y), static_cast<int>(group.size()), at(x, y)});
        }
    return groups;
}

BoardGroup Board::LargestGroup() const {
    BoardGroup best;
    // Groups come in scan order, so the first of the biggest is the leftmost, then lowest.
    for (const BoardGroup& g : Groups())
        if (g.size > best.size) best = g;
    return best;
}

BoardPop Board::Pop(int x, int y) {
    BoardPop pop;
    std::vector<Index> group = Group(x, y);
    if (group.size() < 2) return pop;  // a group of one cannot be popped
    // Read before clearing, after which the cell is empty or holds a fallen block.
    pop.colour = at(x, y);
    SortForPopping(group);
    for (const Index& c : group) clear(c.row, c.col);
    pop.popped = std::move(group);
    // Falling comes first because closing judges a column by its bottom cell. The popped cells
    // keep their positions from before either move.
    FallInto(&pop.falls);
    CloseInto(&pop.shifts);
    return pop;
}

int Board::Remove(int x, int y) {
    if (!has(x, y)) return 0;
    // Both buffers stay borrowed until the return, which still reads the group's size; clearing,
    // falling and closing take neither. No sort is needed, as the order of clearing does not
    // change the resulting board.
    Scratch& scratch = Buffers(cells_.size());
    std::vector<Index>& group = scratch.cells;
    Flood(x, y, scratch.visited, group);
    if (group.size() < 2) return 0;
    for (const Index& c : group) clear(c.row, c.col);
    FallInto(nullptr);
    CloseInto(nullptr);
    return static_cast<int>(group.size());
}

std::vector<std::string> Board::Rows() const {
    std::vector<std::string> rows;
    for (int y = height_ - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width_; ++x) row += has(x, y) ? static_cast<char>('0' + at(x, y)) : '.';
        rows.push_back(row);
    }
    return rows;
}

Board Board::FromRows(const std::vector<std::string>& rowsTopFirst) {
    int width = 1;
    // The longest row sets the width, and shorter rows leave their right-hand cells empty.
    for (const std::string& row : rowsTopFirst) width = std::max(width, static_cast<int>(row.size()));
    const int height = static_cast<int>(rowsTopFirst.size());
    if (height == 0) return Board(width, 1);
    Board board(width, height);
    // Uses the clamped height: given 70 rows, the board keeps the bottom 64.
    for (int y = 0; y < board.height(); ++y) {
        // Flips the order: of three rows, y = 0 reads the last, index 2.
        const std::string& row = rowsTopFirst[static_cast<std::size_t>(height - 1 - y)];
        for (int x = 0; x < board.width() && x < static_cast<int>(row.size()); ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            if (c >= '0' && c <= '9') board.set(x, y, c - '0');
        }
    }
    return board;
}

}  // namespace tf
