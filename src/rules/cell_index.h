// A board cell as the game names it. Pure rules: standard library only.
#pragma once
#include <cstdint>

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

}  // namespace tf
