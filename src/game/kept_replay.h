// Kept replays: the best game of each mode and the daily board's best game, kept in
// the records store as the random source's state at the game's start and every
// move the game took (its game time from the start, in steps of 1/60 s, and its
// cell), with the score and board the game ended on. A game is kept only once its
// moves, played on the session model alone, reproduce that score and board.
// Watching one plays the moves again in the game scene at their game times.
//
// Bounds: at most kMaxKeptTaps moves and kMaxKeptQueue queued draws a game, a move at
// most kMaxTapFrame steps of game time after the start; a longer game is simply not
// kept. Five games at the limit take about 250 KB of the records file (1 MiB at most).
// A kept game that does not read back whole and in range (a damaged or edited
// store) reads as none. Games kept before moves were timed in game time were timed
// in frames: they read the same (a frame is a step), and only one played across a
// loss of focus can differ.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "platform/time/random.h"
#include "rules/session.h"
#include "shared/calendar.h"
#include "rules/game_mode.h"

namespace tf {

inline constexpr std::size_t kMaxKeptTaps = 2000;
inline constexpr std::size_t kMaxKeptQueue = 200;
inline constexpr std::int32_t kMaxTapFrame = (1 << 23) - 1;  // steps of 1/60 s: 38 hours
inline constexpr double kKeptStep = 1.0 / 60.0;                // a kept move's time is a whole number of steps
std::int32_t KeptSteps(double seconds);                        // the nearest step

struct KeptReplay {
    GameMode mode = GameMode::Classic;
    bool daily = false;
    std::int32_t day = 0;  // the daily board's date, days since 1970-01-01
    std::int32_t startStage = 1, startScore = 0;  // a continued Classic run starts later
    RandomSource::State random;
    std::vector<Move> moves;    // times on whole steps
    std::int32_t score = 0;
    double endTime = 0;         // game seconds after the start when the result showed
    std::string board;          // rows top first joined by '/', '.' for empty
    // Where the session model starts it.
    GameStart Start() const;
    // Plays the moves on the model alone; the result must be the one kept.
    Verdict Verify() const;
    bool Reproduces() const;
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
