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

// A move of a submitted game, column x from the left, row y from the bottom. Without
// a time it is a pop (the cell tapped twice, select then pop), the pops taken one
// after the other, each meeting the board with the last one's refill made. With a
// time it is one tap as the game took it (a selection or a pop, as the game keeps
// its moves): game seconds since the start, and `beforeRefill` when it came while
// the last pop's refill was still to come. A game's moves are all timed or none.
struct GameMove {
    GameMove() = default;
    GameMove(int x_, int y_, std::optional<double> time_ = std::nullopt, bool beforeRefill_ = false)
        : x(x_), y(y_), time(time_), beforeRefill(beforeRefill_) {}
    int x = 0, y = 0;
    std::optional<double> time;
    bool beforeRefill = false;
    friend bool operator==(const GameMove&, const GameMove&) = default;
};

struct SubmittedGame {
    GameMode mode = GameMode::OneStage;
    std::optional<CivilDate> daily;  // a daily game: the board comes from this date alone
    std::string seed;                // the generator at the game's start (session_verifier.h)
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
    UntimedMove,       // a Timed game's move without its time, or timed and untimed moves mixed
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

// The verifier the server runs (session_verifier.h).
std::unique_ptr<GameVerifier> MakeGameVerifier();

}  // namespace tf::server
