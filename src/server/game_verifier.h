// The one door through which the server checks a game: a submitted game (its mode
// or daily date, seed and moves, and the score its player claims) goes in, and out
// comes either the game as the rules played it or a refusal with its cause. Nothing
// else in the server knows how a game is played, so another rules model can take
// this one's place without touching the API or the store.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/calendar.h"
#include "rules/game_mode.h"

namespace tf::server {

// One pop: the cell tapped, column x from the left, row y from the bottom.
struct GameMove {
    int x = 0, y = 0;
    friend bool operator==(const GameMove&, const GameMove&) = default;
};

struct SubmittedGame {
    GameMode mode = GameMode::OneStage;
    std::optional<CivilDate> daily;  // a daily game: the board comes from this date alone
    std::string seed;                // the random source at the game's start (see the verifier)
    std::vector<GameMove> moves;
    std::int64_t claimedScore = 0;
};

// What a verified game did, as far as leaderboards and achievements need it.
struct VerifiedGame {
    std::int64_t score = 0;
    int biggestGroup = 0;
    bool boardEmptied = false;  // some Classic or OneStage board ended with no block left
    // The scores the game checks against the point achievements: the whole score of
    // a OneStage game, the points of each Classic stage that met its target.
    std::vector<std::int64_t> pointChecks;
};

enum class Refusal {
    BadSeed,           // the seed does not read
    UnverifiableMode,  // this verifier cannot replay the mode
    IllegalMove,       // a move that pops nothing, or a move after the game ended
    NotFinished,       // the moves stop before the game's end
    ScoreMismatch,     // the game ends with another score than the claimed one
    TooLong,           // more moves than any game of the mode can have
};
const char* RefusalCode(Refusal refusal);  // "bad_seed", "illegal_move", ...

struct Verdict {
    std::optional<VerifiedGame> game;  // set when verified
    Refusal refusal = Refusal::IllegalMove;
    std::string detail;  // for the player: which move, which score
    bool ok() const { return game.has_value(); }
};

class GameVerifier {
public:
    virtual ~GameVerifier() = default;
    // Pure and thread-safe: the server calls it from every request thread at once.
    virtual Verdict Verify(const SubmittedGame& game) const = 0;
};

// The verifier the server runs (board_verifier.h).
std::unique_ptr<GameVerifier> MakeGameVerifier();

}  // namespace tf::server
