// Value types of the game scene: a board cell and a screen touch (the play mode is
// shared with the title).
#pragma once
#include <cstdint>

#include "shared/game_mode.h"

namespace tf {

// A board cell. Despite the names, `row` carries the column x (from the left) and
// `col` the row y (from the bottom): the block of cell (x, y) is _blocks[row][col].
struct Index {
    std::int32_t row = 0;
    std::int32_t col = 0;
    Index() = default;
    Index(std::int32_t row_, std::int32_t col_) : row(row_), col(col_) {}
    friend bool operator==(const Index&, const Index&) = default;
};

// A screen position in pixels, as the engine's input reports it.
struct Finger {
    float x = 0;
    float y = 0;
};

}  // namespace tf
