// The daily board from the day's number.
#include "rules/daily_board.h"

#include "rules/mix.h"
#include "rules/solver.h"

namespace tf {

std::uint64_t DailySeedOfDay(std::int32_t day) {
    // A constant of our own, so the daily board is not the board of seed N elsewhere.
    // splitmix64: neighbouring days give unrelated seeds.
    return SplitMix64(0x74696c6566616c6cULL ^ static_cast<std::uint64_t>(static_cast<std::int64_t>(day)));
}

Board DailyBoardOfDay(std::int32_t day) { return RandomBoard(10, 10, 5, DailySeedOfDay(day)); }

}  // namespace tf
