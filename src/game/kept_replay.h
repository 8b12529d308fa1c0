// Kept replays: the best game of each mode and the daily board's best game, kept in
// the records store as the random source's state at the game's start and every
// board tap (its frame, counted from the start, and its cell), with the score and
// board the game ended on. Watching one plays the game again in the game scene.
//
// Bounds: at most kMaxKeptTaps taps and kMaxKeptQueue queued draws a game, a tap at
// most kMaxTapFrame frames after the start; a longer game is simply not kept. Five
// games at the limit take about 250 KB of the records file (1 MiB at most).
// A kept game that does not read back whole and in range (a damaged or edited
// store) reads as none.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "platform/time/random.h"
#include "shared/calendar.h"
#include "rules/game_mode.h"

namespace tf {

inline constexpr std::size_t kMaxKeptTaps = 2000;
inline constexpr std::size_t kMaxKeptQueue = 200;
inline constexpr std::int32_t kMaxTapFrame = (1 << 23) - 1;  // 38 hours at 60 frames a second

struct KeptTap {
    std::int32_t frame = 0;  // frames after the game's start
    std::int32_t x = 0, y = 0;
    friend bool operator==(const KeptTap&, const KeptTap&) = default;
};

struct KeptReplay {
    GameMode mode = GameMode::Classic;
    bool daily = false;
    std::int32_t day = 0;  // the daily board's date, days since 1970-01-01
    std::int32_t startStage = 1, startScore = 0;  // a continued Classic run starts later
    RandomSource::State random;
    std::vector<KeptTap> taps;
    std::int32_t score = 0;
    std::int32_t endFrame = 0;  // frames after the start when the result showed
    std::string board;          // rows top first joined by '/', '.' for empty
};

// Which kept game: the best of a mode, or of the daily board.
enum class ReplaySlot : std::int32_t { Classic = 1, Timed = 2, Move = 3, OneStage = 4, Daily = 5 };
ReplaySlot SlotOf(GameMode mode);
const char* SlotName(ReplaySlot slot);  // "Classic" ... "Daily"

std::optional<KeptReplay> LoadKeptReplay(const Store& store, ReplaySlot slot);
// Keeps the game in the slot when it is better than the one kept there: a higher
// score (a tie keeps the older game); for the daily slot also any game of a later
// day. Does not save the store. Returns whether it was kept.
bool KeepIfBetter(Store& store, ReplaySlot slot, const KeptReplay& game);

// The game the statistics screen chose to watch, for the next game scene to play.
struct WatchChoice {
    static inline std::optional<KeptReplay> replay;
    static inline ReplaySlot slot = ReplaySlot::Classic;
};

}  // namespace tf
