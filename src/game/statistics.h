// Statistics of play, per mode: kept in the records store (apart from the save,
// so that they never show in the save's own keys) and brought up to date at the
// end of every game.
#pragma once
#include <cstdint>
#include <string>

#include "platform/store/store.h"
#include "rules/game_mode.h"

namespace tf {

// What one finished game adds to its mode's statistics.
struct GameSummary {
    GameMode mode = GameMode::Classic;
    std::int32_t score = 0;
    std::int32_t biggestGroup = 0;
    std::int32_t boardsCleared = 0;  // boards emptied of every block
    std::int32_t stagesCleared = 0;  // Classic: stages passed in the run
    double seconds = 0;              // game time from the first board to the result
};

struct ModeStats {
    std::int32_t played = 0;
    std::int64_t scoreTotal = 0;
    std::int32_t best = 0;
    std::int32_t biggestGroup = 0;
    std::int32_t boardsCleared = 0;
    std::int32_t longestRun = 0;  // Classic only: the most stages passed in one run
    std::int32_t seconds = 0;
    std::int64_t average() const { return played > 0 ? scoreTotal / played : 0; }
};

ModeStats LoadStats(const Store& store, GameMode mode);
// Adds the game and saves the store.
void RecordGame(Store& store, const GameSummary& game);
// "stats_<mode>_<field>": the prefix of every key of a mode's statistics.
std::string StatsKeyPrefix(GameMode mode);
// 0:07, 12:34, 1:02:03
std::string FormatPlayTime(std::int32_t seconds);

}  // namespace tf
