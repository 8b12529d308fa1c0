// The daily board: the same 10 x 10 board of five colours for everyone on a day,
// drawn from the day's number alone (days since 1970-01-01), so the game, its tests
// and a server that checks a day's games all lay the very same board.
#pragma once
#include <cstdint>

#include "rules/board.h"

namespace tf {

std::uint64_t DailySeedOfDay(std::int32_t day);
Board DailyBoardOfDay(std::int32_t day);

}  // namespace tf
