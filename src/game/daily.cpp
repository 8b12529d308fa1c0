// The daily board, its par and its records.
#include "game/daily.h"

#include <algorithm>
#include <optional>

#include "rules/daily_board.h"
#include "rules/solver.h"

namespace tf {
namespace {

// Derives a day's board and par from the date or board alone, formats the result line and keeps
// five integers about daily play in the store. RecordDaily starts from LoadDaily, so a new result
// is merged with values already forced into range, then writes all five back and saves.
// DailyBestOf works on a loaded record and does not touch the store.
constexpr const char* kLastDay = "daily_lastDay";
constexpr const char* kStreak = "daily_streak";
constexpr const char* kLongest = "daily_longestStreak";
constexpr const char* kBestDay = "daily_bestDay";
constexpr const char* kBestScore = "daily_bestScore";

}  // namespace

std::uint64_t DailySeed(CivilDate date) { return DailySeedOfDay(DaysFromCivil(date)); }

Board DailyBoard(CivilDate date) { return DailyBoardOfDay(DaysFromCivil(date)); }

SolverOptions DailyParOptions() {
    SolverOptions options;
    options.strategy = Strategy::Beam;
    options.budgetPops = kDailyParBudgetPops;
    options.seed = kDailyParSeed;
    return options;
}

std::int32_t DailyPar(const Board& board) { return Solve(board, DailyParOptions()).score; }

std::string GroupedNumber(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 48320 that
        // is at i = 2, with three left, giving 48,320. The test on i keeps 123456 from starting
        // with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string DailyResultLine(CivilDate date, std::int32_t score, std::int32_t par, std::int32_t blocksLeft) {
    const std::string end = blocksLeft == 0 ? "cleared" : std::to_string(blocksLeft) + " left";
    return "Daily " + FormatDate(date) + ": " + GroupedNumber(score) + " \u00b7 par " + GroupedNumber(par) + " \u00b7 " + end;
}

DailyRecord LoadDaily(const Store& store) {
    // Read into their ranges: a damaged or edited records file never makes a day count
    // or a streak that later arithmetic could overflow.
    constexpr std::int32_t kLongestStreak = kLastCalendarDay - kFirstCalendarDay + 1;
    auto day = [&](const char* key) {
        const std::int32_t v = store.GetInt(key);
        return v >= kFirstCalendarDay && v <= kLastCalendarDay ? std::optional<std::int32_t>(v) : std::nullopt;
    };
    DailyRecord r;
    const std::optional<std::int32_t> last = day(kLastDay);
    // Presence is tested as well as range, so that played does not depend on what the store
    // returns for an absent key.
    r.played = store.HasKey(kLastDay) && last.has_value();
    r.lastDay = last.value_or(0);
    r.streak = r.played ? std::clamp(store.GetInt(kStreak), 0, kLongestStreak) : 0;
    // At least the current streak, even if the stored longest is smaller.
    r.longestStreak = std::max(r.streak, std::clamp(store.GetInt(kLongest), 0, kLongestStreak));
    const std::optional<std::int32_t> bestDay = day(kBestDay);
    r.bestDay = bestDay.value_or(0);
    r.bestScore = bestDay ? std::max(0, store.GetInt(kBestScore)) : 0;
    return r;
}

DailyRecord RecordDaily(Store& store, CivilDate date, std::int32_t score) {
    DailyRecord r = LoadDaily(store);
    const std::int32_t day = DaysFromCivil(date);
    // A latest day far after this one came from a clock set forward (or a date given by
    // hand), not from this clock set back: real days count again from this one.
    const bool latestFromAWrongClock = r.played && r.lastDay - day > kLongestClockSetBackDays;
    if (!r.played || day > r.lastDay || latestFromAWrongClock) {
        // With lastDay 100 and streak 4, day 101 gives 5 and day 103 gives 1. Day 95 never gets
        // here and changes nothing, while day 60, 40 days back, does and restarts at 1.
        r.streak = (r.played && day == r.lastDay + 1) ? r.streak + 1 : 1;
        r.lastDay = day;
        r.played = true;
    } else if (day == r.lastDay) {
        r.streak = std::max(1, r.streak);
    }
    if (day == r.lastDay) {
        // A best that belongs to another day is replaced, not compared, so yesterday's higher
        // score cannot stand as today's.
        if (!store.HasKey(kBestDay) || r.bestDay != day) r.bestScore = std::max(0, score);
        else r.bestScore = std::max(r.bestScore, score);
        r.bestDay = day;
    }
    r.longestStreak = std::max(r.longestStreak, r.streak);
    store.SetInt(kLastDay, r.lastDay);
    store.SetInt(kStreak, r.streak);
    store.SetInt(kLongest, r.longestStreak);
    store.SetInt(kBestDay, r.bestDay);
    store.SetInt(kBestScore, r.bestScore);
    store.Save();
    return r;
}

std::int32_t DailyBestOf(const DailyRecord& record, std::int32_t day, const Result& game) {
    const std::int32_t own = game.Counts() ? std::max(0, game.score) : 0;
    if (record.played && record.bestDay == day) return std::max(record.bestScore, own);
    return own;
}

}  // namespace tf
