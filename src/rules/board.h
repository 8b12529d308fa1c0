// Board: the pure board model. A grid of colour codes and the rules of play on it
// — groups, popping, falling, closing columns, the board-end test — and nothing
// else: no scene objects, no time, no randomness. Each rule that changes the grid
// returns what moved, so the game scene can turn the moves into objects and tweens
// while the self-player, the solver and the benchmarks play on the model alone.
//
// Cells are (x, y): column x from the left, row y from the bottom, as `Index(x, y)`
// (its `row` carries x, its `col` carries y). A cell holds a colour code 0..127 or
// is empty. Off-board cells read as empty, so callers need no bounds checks.
//
//   Board b(10, 10);                  // all empty
//   b.set(0, 0, 3);
//   BoardPop pop = b.Pop(x, y);       // group < 2: nothing happens
//   for (BoardFall f : pop.falls) ... // column x, row fromY lands on row toY
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rules/cell_index.h"

namespace tf {

// A block that fell in column x from row fromY down to row toY.
struct BoardFall {
    int x, fromY, toY;
    friend bool operator==(const BoardFall&, const BoardFall&) = default;
};

// Every cell of column `from` slid left into column `to`.
struct BoardShift {
    int from, to;
    friend bool operator==(const BoardShift&, const BoardShift&) = default;
};

// A group that can be popped (two or more blocks), named by its lowest cell in its
// leftmost column: the first of its cells in scan order.
struct BoardGroup {
    Index cell;
    int size = 0;
    int colour = 0;
};

// What one pop did, in the order it happened.
struct BoardPop {
    std::vector<Index> popped;  // pop order: highest row first, left to right within a row
    int colour = -1;
    std::vector<BoardFall> falls;
    std::vector<BoardShift> shifts;
    int size() const { return static_cast<int>(popped.size()); }
};

class Board {
public:
    static constexpr int kEmpty = -1;
    static constexpr int kMaxSide = 64;

    // An empty board; sides are clamped to 1..kMaxSide.
    explicit Board(int width = 10, int height = 10);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    int at(int x, int y) const { return inside(x, y) ? cells_[Slot(x, y)] : kEmpty; }
    bool has(int x, int y) const { return at(x, y) != kEmpty; }
    void set(int x, int y, int colour);  // kEmpty (or any negative) empties; off-board is ignored
    void clear(int x, int y) { set(x, y, kEmpty); }
    int blocks() const;

    // The same-coloured group joined edge by edge to (x, y), breadth first from it:
    // by distance in steps, and at equal distance in the order found (left, up,
    // right, down of each cell). Empty for an empty cell; one cell for a lone block.
    std::vector<Index> Group(int x, int y) const;
    // Sorts a group into the order its blocks pop: highest row first, then left to right.
    static void SortForPopping(std::vector<Index>& cells);

    // Every column packs down from row 0, keeping its order. Returns each move in the
    // order made: column by column from the left, each from the bottom up.
    std::vector<BoardFall> Fall();
    // After Fall: a column whose bottom cell is empty is empty, and the next column
    // to its right that is not slides into it. Returns the slides from left to right.
    std::vector<BoardShift> CloseColumns();

    // No two edge-joined blocks share a colour (an empty board has ended too).
    bool Finished() const;

    // Cells in scan order: column by column from the left, each from row 0 up.
    std::vector<Index> Cells() const;
    std::vector<Index> EmptyCells() const;
    // Every group of two or more, in scan order of the cell that names it.
    std::vector<BoardGroup> Groups() const;
    // The biggest group; a tie goes to the leftmost column, then the bottommost row.
    // size 0 when no group of two is left.
    BoardGroup LargestGroup() const;

    // Pops the group at (x, y) if it has two or more blocks, lets the blocks above
    // fall and closes the emptied columns. A smaller group leaves the board as it
    // is and returns an empty pop.
    BoardPop Pop(int x, int y);
    // The same pop, reporting only how many blocks went (0 for none): for searches
    // that play millions of moves and never show them.
    int Remove(int x, int y);

    // Rows top first, one character per cell: a digit for colours 0..9, '.' for empty.
    // FromRows sizes the board from the rows; any character but a digit is empty.
    std::vector<std::string> Rows() const;
    static Board FromRows(const std::vector<std::string>& rowsTopFirst);

    friend bool operator==(const Board&, const Board&) = default;

private:
    // Breadth-first fill of the group at (x, y) into `out`, marking `visited`.
    void Flood(int x, int y, std::vector<std::uint8_t>& visited, std::vector<Index>& out) const;
    void FallInto(std::vector<BoardFall>* falls);      // falls may be null
    void CloseInto(std::vector<BoardShift>* shifts);  // shifts may be null
    std::size_t Slot(int x, int y) const { return static_cast<std::size_t>(x * height_ + y); }

    int width_, height_;
    std::vector<std::int8_t> cells_;  // column-major: a column's cells sit together
};

}  // namespace tf
