// Replay files: a game as data — the seed, the mode, the moves with their game
// times, and the result the game reached — that a player can share and another
// can watch, or a server can check on the session model alone. Nothing else is read
// from one: any other line is refused with its line number, and a file without its
// result is refused (there would be nothing to check it against).
//
//   tilefall-replay 2
//   seed 18446744073709551615     # the generator's seed: 0 .. 2^64 - 1
//   mode OneStage
//   move 6.516667 3 0             # game seconds since the start, column, row
//   move 9.250000 4 2 before-refill   # a selection made before the last pop's refill showed
//   ...
//   result 2395 ..../0123....     # score, then the board (rows top first, joined by '/')
//
// Files written before moves were timed in game time were scenarios of frames and
// taps (`scene 1`, `frames N`, `tap X Y`, `expect-end`): they are refused with a
// message saying so, not guessed at.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/session.h"

namespace tf {

struct ReplayFile {
    std::uint64_t seed = 1;
    GameMode mode = GameMode::Classic;
    std::vector<Move> moves;
    std::int32_t score = 0;
    std::string board;
    // The start a seed gives: the generator seeded fresh, as a program started with
    // `--seed N --mode M` starts its first game.
    GameStart Start() const;
    // Plays the moves on the model; `why` says how it went otherwise.
    bool Reproduces(std::string* why = nullptr) const;
};

inline constexpr std::size_t kMaxReplayFileBytes = 1u << 20;
inline constexpr std::size_t kMaxReplayMoves = 20000;

struct ReplayParse {
    std::optional<ReplayFile> replay;
    std::size_t line = 0;   // where the problem is (0: the file as a whole)
    std::string error;      // empty when read
};
ReplayParse ParseReplayFile(const std::string& text);
std::string ReplayFileText(const ReplayFile& replay);

// The generator state `Seed(seed)` gives the game's stream (the engine seeds its
// game stream with the seed as both seed and stream).
Draws::State SeededDraws(std::uint64_t seed);

}  // namespace tf
