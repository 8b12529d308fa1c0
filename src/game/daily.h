// The daily board: one OneStage board a day, drawn from the UTC date alone so that
// every player meets the same board, with a par set by the solver under a fixed
// budget and seed (a count of pops, never wall time, so the par is the same on
// every machine). The day's best and the streak of days played live in the
// records store.
#pragma once
#include <cstdint>
#include <string>

#include "rules/board.h"
#include "rules/solver.h"
#include "rules/session.h"
#include "platform/store/store.h"
#include "shared/calendar.h"

namespace tf {

std::uint64_t DailySeed(CivilDate date);
Board DailyBoard(CivilDate date);  // 10 x 10, five colours

// The par: the solver's beam under a budget of pops (about 40 ms on a core of the
// build machine), one thread; more threads give the same par.
inline constexpr std::int64_t kDailyParBudgetPops = 160000;
inline constexpr std::uint64_t kDailyParSeed = 1;
SolverOptions DailyParOptions();
std::int32_t DailyPar(const Board& board);

// 48320 -> "48,320"
std::string GroupedNumber(std::int64_t value);
// "Daily 2026-12-24: 48,320 · par 51,400 · cleared" ("· 7 left" when blocks remain).
std::string DailyResultLine(CivilDate date, std::int32_t score, std::int32_t par, std::int32_t blocksLeft);

struct DailyRecord {
    bool played = false;         // some day was ever played
    std::int32_t lastDay = 0;    // days since 1970-01-01 of the latest day played
    std::int32_t streak = 0;     // days played in a row, ending on lastDay
    std::int32_t longestStreak = 0;
    std::int32_t bestDay = 0;    // the day bestScore belongs to
    std::int32_t bestScore = 0;
};

// Days, streaks and the best are read into their ranges; a stored day that is no
// calendar day reads as no day played.
DailyRecord LoadDaily(const Store& store);
// Counts a finished daily game of `date` and saves the store. Playing the same day
// again keeps the streak; the next day lengthens it; a missed day starts it again
// at 1. A date before the latest one played (a clock set back) changes neither the
// streak nor the day's best, unless the latest one is more than
// kLongestClockSetBackDays after it: that one came from a clock set forward (or a
// date given by hand), and this day starts the streak again at 1.
inline constexpr std::int32_t kLongestClockSetBackDays = 30;
DailyRecord RecordDaily(Store& store, CivilDate date, std::int32_t score);
// The best of the day a game was played on, as its card shows it: the record's best
// when the record holds that day's; otherwise the game's own score if it counts (a
// day before the latest one played, after the clock was set back, keeps no best of
// its own), or 0.
std::int32_t DailyBestOf(const DailyRecord& record, std::int32_t day, const Result& game);

}  // namespace tf
