// Statistics in the records store. Values there are 32-bit, so the score total is
// kept in two keys (low 30 bits and the rest) and never wraps round.
#include "game/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tf {
namespace {

// Reads, updates and formats per-mode play statistics. RecordGame loads the mode's current values
// through LoadStats, merges one finished game into them, writes each key back and saves the store
// once at the end. Both functions build their keys from the same prefix, so reading and writing
// stay matched. The score total is split at this span.
constexpr std::int64_t kLowSpan = std::int64_t{1} << 30;
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Callers add in 64 bits first, so a count at the 32-bit maximum stays there instead of turning
// negative.
std::int32_t Saturated(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, kIntMax)); }

struct Keys {
    std::string played, totalLow, totalHigh, best, group, cleared, run, seconds;
    explicit Keys(GameMode mode) {
        // Changing the prefix or a suffix orphans the values already stored under the old key.
        const std::string p = StatsKeyPrefix(mode);
        played = p + "played";
        totalLow = p + "scoreTotalLow";
        totalHigh = p + "scoreTotalHigh";
        best = p + "best";
        group = p + "biggestGroup";
        cleared = p + "boardsCleared";
        run = p + "longestRun";
        seconds = p + "seconds";
    }
};

}  // namespace

std::string StatsKeyPrefix(GameMode mode) {
    switch (mode) {
        case GameMode::Classic: return "stats_classic_";
        case GameMode::Timed: return "stats_timed_";
        case GameMode::Move: return "stats_moves_";
        case GameMode::OneStage: return "stats_1stage_";
    }
    return "stats_other_";
}

ModeStats LoadStats(const Store& store, GameMode mode) {
    const Keys k(mode);
    // A damaged value (negative) reads as nothing rather than as a negative count.
    auto get = [&](const std::string& key) { return std::max<std::int32_t>(0, store.GetInt(key)); };
    ModeStats s;
    s.played = get(k.played);
    // Widening the high part before multiplying keeps the product in 64 bits: high 1 and low 5
    // give 1073741829.
    s.scoreTotal = std::int64_t{get(k.totalHigh)} * kLowSpan + get(k.totalLow);
    s.best = get(k.best);
    s.biggestGroup = get(k.group);
    s.boardsCleared = get(k.cleared);
    s.longestRun = get(k.run);
    s.seconds = get(k.seconds);
    return s;
}

void RecordGame(Store& store, const GameSummary& game) {
    ModeStats s = LoadStats(store, game.mode);
    const Keys k(game.mode);
    // A negative score adds nothing, so the total can't shrink.
    const std::int64_t total = s.scoreTotal + std::max(0, game.score);
    store.SetInt(k.played, Saturated(std::int64_t{s.played} + 1));
    store.SetInt(k.totalLow, static_cast<std::int32_t>(total % kLowSpan));
    store.SetInt(k.totalHigh, Saturated(total / kLowSpan));
    store.SetInt(k.best, std::max(s.best, game.score));
    store.SetInt(k.group, std::max(s.biggestGroup, game.biggestGroup));
    store.SetInt(k.cleared, Saturated(std::int64_t{s.boardsCleared} + std::max(0, game.boardsCleared)));
    // Other modes leave this key untouched.
    if (game.mode == GameMode::Classic) store.SetInt(k.run, std::max(s.longestRun, game.stagesCleared));
    // Clamping first keeps the rounded value well inside 64 bits; 59.6 counts as 60.
    const auto seconds = static_cast<std::int64_t>(std::llround(std::clamp(game.seconds, 0.0, 1e9)));
    store.SetInt(k.seconds, Saturated(std::int64_t{s.seconds} + seconds));
    store.Save();
}

std::string FormatPlayTime(std::int32_t seconds) {
    // For 3723 seconds: h = 1, m = 62 % 60 = 2, s = 3.
    const std::int32_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    auto two = [](std::int32_t v) {
        std::string text = std::to_string(v);
        if (text.size() < 2) text.insert(text.begin(), '0');
        return text;
    };
    // Minutes are padded only when hours precede them.
    if (h > 0) return std::to_string(h) + ":" + two(m) + ":" + two(s);
    return std::to_string(m) + ":" + two(s);
}

}  // namespace tf
