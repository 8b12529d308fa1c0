// SearchBoard: the board as the searches play it, millions of times a second. The
// same rules as `Board` (groups of two or more pop, blocks fall, emptied columns
// close to the left) on a flat grid of bytes with each column's height kept, so a
// copy is one small block of memory and a move touches only the columns it changes.
//
// Cells are slot x·height + y (column x from the left, row y from the bottom), as in
// `Board`; a move names its group by the group's first slot in scan order, which is
// `Board`'s naming cell. Colours are stored as code + 1 (0 is empty), at most 127.
// `Hash` is a Zobrist hash of the cells: equal boards hash equal, on every machine.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "rules/board.h"

namespace tf {

struct SearchMove {
    std::uint16_t slot = 0;    // the group's first cell in scan order
    std::uint16_t size = 0;
    std::uint8_t colour = 0;   // the colour code (not + 1)
    std::uint64_t code = 0;    // which blocks it takes: a hash of its cells and colour
};

struct SearchFill;

class SearchBoard {
public:
    static constexpr int kColours = 128;

    explicit SearchBoard(const Board& board);

    int width() const { return width_; }
    int height() const { return height_; }
    int blocks() const { return blocks_; }
    int count(int colour) const { return counts_[static_cast<std::size_t>(colour)]; }
    int colours() const { return colours_; }  // one past the highest colour code seen at the start
    Index CellOf(std::uint16_t slot) const { return Index(slot / height_, slot % height_); }

    // Every group of two or more, in scan order (column by column, each from row 0 up).
    void Moves(std::vector<SearchMove>& out) const;
    bool HasMove() const;
    // Pops the group through `slot` (which must hold a group of two or more); returns its size.
    int Remove(std::uint16_t slot);

    std::uint64_t Hash() const;
    // The colour with the most blocks (the lowest code on a tie).
    int MostCommonColour() const;

private:
    template <typename OnCell>
    int Flood(SearchFill& fill, int start, OnCell onCell) const;
    std::uint8_t at(int x, int y) const { return cells_[static_cast<std::size_t>(x * height_ + y)]; }

    int width_, height_;
    int columns_ = 0;  // columns holding blocks; they are the leftmost ones
    int blocks_ = 0;
    int colours_ = 0;
    std::vector<std::uint8_t> cells_;
    std::vector<std::uint8_t> heights_;
    std::array<std::int16_t, kColours> counts_{};
};

// The key of one cell holding one colour, for the move codes and the board hash.
std::uint64_t CellKey(int slot, int colour);

}  // namespace tf
