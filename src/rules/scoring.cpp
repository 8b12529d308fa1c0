// Scoring rules; GroupPoints sums BlockPoints, so the group's value follows the block's.
#include "rules/scoring.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tf {
namespace {

// The solver scores millions of groups: their values are summed once. A board holds
// at most 64 × 64 blocks.
constexpr std::size_t kTable = 64 * 64 + 1;

// Built on the first call and then shared; C++ runs a local static's initialiser once, even with
// several threads calling.
const std::array<std::int32_t, kTable>& GroupTable() {
    static const std::array<std::int32_t, kTable> table = [] {
        std::array<std::int32_t, kTable> t{};
        std::int64_t sum = 0;
        // Entry n adds the block in place n - 1 to the entry before: t[1] = 5, t[2] = 5 + 15 = 20,
        // t[3] = 45. t[0] stays 0.
        for (std::size_t n = 1; n < kTable; ++n) {
            sum += BlockPoints(static_cast<std::int32_t>(n - 1));
            t[n] = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
        }
        return t;
    }();
    return table;
}

}  // namespace

std::int32_t BlockPoints(std::int32_t i) { return 10 * i + 5; }

std::int32_t GroupPoints(std::int32_t blocks) {
    if (blocks <= 0) return 0;
    if (static_cast<std::size_t>(blocks) < kTable) return GroupTable()[static_cast<std::size_t>(blocks)];
    // Groups beyond the table are summed directly in 64 bits, then capped; the cap first applies
    // at 20725 blocks, where 5 n² passes the 32-bit limit.
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < blocks; ++i) sum += BlockPoints(i);
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// Nine blocks left pay 2000 - 1620 = 380 and ten or more pay nothing; a negative count is taken as
// a cleared board, 2000.
std::int32_t ClearingBonus(std::int32_t left) {
    const std::int64_t n = std::max<std::int32_t>(0, left);
    const std::int64_t b = 2000 - 20 * n * n;
    return b > 0 ? static_cast<std::int32_t>(b) : 0;
}

// Stages below 1 share the first target. Worked in 64 bits so that the cap, reached from stage
// 715830, comes before the narrowing cast.
std::int32_t StageTarget(std::int32_t stage) {
    std::int64_t t;
    if (stage <= 1) t = 1000;
    else if (stage <= 4) t = 2000 * static_cast<std::int64_t>(stage) - 1000;
    else t = 3000 * static_cast<std::int64_t>(stage) - 5000;
    return static_cast<std::int32_t>(std::min<std::int64_t>(t, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace tf
