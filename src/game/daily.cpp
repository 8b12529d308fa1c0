// The daily board, its par and its records.
#include "game/daily.h"

#include <algorithm>

#include "rules/mix.h"
#include "rules/solver.h"

namespace tf {
namespace {

constexpr const char* kLastDay = "daily_lastDay";
constexpr const char* kStreak = "daily_streak";
constexpr const char* kLongest = "daily_longestStreak";
constexpr const char* kBestDay = "daily_bestDay";
constexpr const char* kBestScore = "daily_bestScore";

}  // namespace

std::uint64_t DailySeed(CivilDate date) {
    // A constant of our own, so the daily board is not the board of seed N elsewhere.
    // splitmix64: neighbouring days give unrelated seeds.
    return SplitMix64(0x74696c6566616c6cULL ^ static_cast<std::uint64_t>(static_cast<std::int64_t>(DaysFromCivil(date))));
}

Board DailyBoard(CivilDate date) { return RandomBoard(10, 10, 5, DailySeed(date)); }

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
    DailyRecord r;
    r.played = store.HasKey(kLastDay);
    r.lastDay = store.GetInt(kLastDay);
    r.streak = std::max(0, store.GetInt(kStreak));
    r.longestStreak = std::max(r.streak, store.GetInt(kLongest));
    r.bestDay = store.GetInt(kBestDay);
    r.bestScore = std::max(0, store.GetInt(kBestScore));
    return r;
}

DailyRecord RecordDaily(Store& store, CivilDate date, std::int32_t score) {
    DailyRecord r = LoadDaily(store);
    const std::int32_t day = DaysFromCivil(date);
    if (!r.played || day > r.lastDay) {
        r.streak = (r.played && day == r.lastDay + 1) ? r.streak + 1 : 1;
        r.lastDay = day;
        r.played = true;
    } else if (day == r.lastDay) {
        r.streak = std::max(1, r.streak);
    }
    if (day == r.lastDay) {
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

}  // namespace tf
