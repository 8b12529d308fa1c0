// The verifier on the board model: lay, play, refill and score as the game does.
#include "server/board_verifier.h"

#include <algorithm>
#include <charconv>

#include "rules/daily_board.h"

namespace tf::server {
namespace {

// The game's own rules (the game scene's constants).
constexpr int kSide = 10;
constexpr int kColours = 5;
constexpr int kMovePops = 40;
constexpr std::size_t kMaxMoves = 10000;  // far past any Classic run played by hand

// Widened before multiplying so the product is 64-bit. A pair scores 5 * 2 * 2 = 20 and a group of
// 20 scores 2000.
std::int64_t Points(int groupSize) { return 5 * static_cast<std::int64_t>(groupSize) * groupSize; }
// 9 blocks left still give 2000 - 20 * 81 = 380; from 10 on the bonus is 0.
std::int64_t ClearingBonus(int blocksLeft) {
    return std::max<std::int64_t>(0, 2000 - 20 * static_cast<std::int64_t>(blocksLeft) * blocksLeft);
}
// Targets are for the running total, not for one stage's points: 1000, 3000, 5000 and 7000 for
// stages 1 to 4, then 10000, 13000 and so on in steps of 3000.
std::int64_t StageTarget(int stage) {
    if (stage <= 1) return 1000;
    if (stage <= 4) return 2000 * stage - 1000;
    return 3000 * static_cast<std::int64_t>(stage) - 5000;
}

Verdict Refuse(Refusal why, std::string detail) {
    Verdict v;
    v.refusal = why;
    v.detail = std::move(detail);
    return v;
}

// Moves are counted from 1 in messages, so index 0 reads as "move 1".
std::string MoveText(std::size_t i, const GameMove& m) {
    return "move " + std::to_string(i + 1) + " (" + std::to_string(m.x) + "," + std::to_string(m.y) + ")";
}

// Plays the game and keeps what it did; `next` is the index of the next move.
class Replay {
public:
    Replay(const SubmittedGame& game) : game_(game) {}

    // Pops the next move on `board`; false (and the verdict set) when it pops nothing.
    bool PopNext(Board& board) {
        const GameMove& m = game_.moves[next_];
        const int size = board.Remove(m.x, m.y);
        // A result below 2 means that no group was popped. next_ has not advanced yet, so the
        // message names the move that failed.
        if (size < 2) {
            failure_ = Refuse(Refusal::IllegalMove, MoveText(next_, m) + " pops no group of two");
            return false;
        }
        ++next_;
        played_.score += Points(size);
        played_.biggestGroup = std::max(played_.biggestGroup, size);
        return true;
    }
    // Plays moves until the board ends; false when the moves run out first or one is illegal.
    bool PlayBoard(Board& board) {
        // The board is asked before the move list, so a finished board takes no further move and
        // the rest is left for the next stage or for Finish to refuse.
        while (!board.Finished()) {
            if (next_ >= game_.moves.size()) {
                failure_ = Refuse(Refusal::NotFinished, "the moves stop before the board ends");
                return false;
            }
            if (!PopNext(board)) return false;
        }
        // The bonus belongs to a board played to its end, so it is added here and not in PopNext;
        // Move games call PopNext directly and get none.
        played_.score += ClearingBonus(board.blocks());
        if (board.blocks() == 0) played_.boardEmptied = true;
        return true;
    }
    bool MovesLeft() const { return next_ < game_.moves.size(); }
    Verdict Finish() {
        // A non-empty detail is the sign that a replay failed, so each failure stored in failure_
        // must carry a text.
        if (failure_.detail.size()) return failure_;
        if (MovesLeft())
            return Refuse(Refusal::IllegalMove, MoveText(next_, game_.moves[next_]) + " comes after the game ended");
        // Compared last, when every move has been played and none is left over, so a wrong score
        // is reported only for a complete game.
        if (played_.score != game_.claimedScore)
            return Refuse(Refusal::ScoreMismatch, "the moves score " + std::to_string(played_.score) + ", not " +
                                                      std::to_string(game_.claimedScore));
        Verdict v;
        v.game = played_;
        return v;
    }
    Verdict Failed() { return failure_; }
    VerifiedGame& played() { return played_; }

private:
    const SubmittedGame& game_;
    std::size_t next_ = 0;
    VerifiedGame played_;
    Verdict failure_;
};

bool ReadHex(const std::string& text, std::size_t from, std::size_t to, std::uint64_t& out) {
    // Exactly 16 digits fill 64 bits, so the value cannot overflow. The end check below refuses
    // text where the parsing stopped early at a character that is no hex digit.
    if (to - from != 16) return false;
    const char* first = text.data() + from;
    const auto [end, err] = std::from_chars(first, text.data() + to, out, 16);
    return err == std::errc() && end == text.data() + to;
}

}  // namespace

const char* RefusalCode(Refusal refusal) {
    switch (refusal) {
        case Refusal::BadSeed: return "bad_seed";
        case Refusal::UnverifiableMode: return "unverifiable_mode";
        case Refusal::IllegalMove: return "illegal_move";
        case Refusal::NotFinished: return "not_finished";
        case Refusal::ScoreMismatch: return "score_mismatch";
        case Refusal::TooLong: return "too_long";
    }
    return "refused";
}

std::string SeedText(const RandomSource::State& state) {
    char text[34];
    // Writes from the last digit to the first, taking the low four bits each time, so leading
    // zeros are kept and the width is always 16.
    auto hex = [](char* at, std::uint64_t v) {
        static constexpr char kDigits[] = "0123456789abcdef";
        for (int i = 15; i >= 0; --i, v >>= 4) at[i] = kDigits[v & 15];
    };
    hex(text, state.game[0]);
    text[16] = '-';
    hex(text + 17, state.game[1]);
    return std::string(text, 33);
}

std::optional<RandomSource::State> ParseSeed(const std::string& text) {
    RandomSource::State state;
    // The length is checked first, which makes text[16] and the fixed offsets below valid.
    if (text.size() != 33 || text[16] != '-') return std::nullopt;
    if (!ReadHex(text, 0, 16, state.game[0]) || !ReadHex(text, 17, 33, state.game[1])) return std::nullopt;
    if ((state.game[1] & 1u) == 0) return std::nullopt;  // the generator's increment is always odd
    return state;
}

Board LayInBoard(RandomSource& random) {
    Board board(kSide, kSide);
    for (int x = 0; x < kSide; ++x) {
        // The value is dropped, but the draw moves the generator on. Without it every colour after
        // this point would differ from the game's board.
        random.Range(-50.0f, 50.0f);  // the column's ragged start: a draw the colours follow
        for (int y = 0; y < kSide; ++y) board.set(x, y, random.Range(0, kColours));
    }
    return board;
}

Verdict BoardVerifier::Verify(const SubmittedGame& game) const {
    if (game.moves.size() > kMaxMoves) return Refuse(Refusal::TooLong, "more than 10000 moves");
    Replay replay(game);
    // Handled before the seed is parsed, because a daily game's board needs none.
    if (game.daily) {
        if (game.mode != GameMode::OneStage) return Refuse(Refusal::UnverifiableMode, "a daily game is a OneStage game");
        Board board = DailyBoardOfDay(DaysFromCivil(*game.daily));
        if (!replay.PlayBoard(board)) return replay.Failed();
        replay.played().pointChecks.push_back(replay.played().score);
        return replay.Finish();
    }
    if (game.mode == GameMode::Timed)
        return Refuse(Refusal::UnverifiableMode, "Timed games depend on when each tap fell; they cannot be checked yet");
    const std::optional<RandomSource::State> seed = ParseSeed(game.seed);
    if (!seed) return Refuse(Refusal::BadSeed, "a seed is two 16-digit hex numbers, STATE-INCREMENT");
    RandomSource random;
    random.SetState(*seed);
    Board board = LayInBoard(random);
    switch (game.mode) {
        case GameMode::OneStage:
            if (!replay.PlayBoard(board)) return replay.Failed();
            replay.played().pointChecks.push_back(replay.played().score);
            break;
        case GameMode::Classic:
            // One generator runs through all the stages, so each board depends on the draws before
            // it. `start` separates the stage's points from the total: ending stage 1 at 1200 and
            // stage 2 at 3100 meets 1000 and 3000 and records checks of 1200 and 1900.
            for (int stage = 1;; ++stage) {
                const std::int64_t start = replay.played().score;
                if (!replay.PlayBoard(board)) return replay.Failed();
                // A stage short of its target ends the run properly; its points stay in the score
                // but add no point check.
                if (replay.played().score < StageTarget(stage)) break;  // the run ends here
                replay.played().pointChecks.push_back(replay.played().score - start);
                // Meeting the target opens another stage, so a run whose moves stop here is
                // incomplete.
                if (!replay.MovesLeft())
                    return Refuse(Refusal::NotFinished, "the run goes on after stage " + std::to_string(stage));
                board = LayInBoard(random);
            }
            break;
        case GameMode::Move:
            for (int pop = 0; pop < kMovePops; ++pop) {
                if (!replay.MovesLeft())
                    return Refuse(Refusal::NotFinished, "a Move game has " + std::to_string(kMovePops) + " pops");
                if (!replay.PopNext(board)) return replay.Failed();
                // The refill draws one colour per empty cell, so the order of EmptyCells decides
                // which cell gets which colour and must match the game's. It also runs after the
                // last pop, where it no longer affects the score.
                for (const Index& cell : board.EmptyCells()) board.set(cell.row, cell.col, random.Range(0, kColours));
            }
            break;
        case GameMode::Timed: break;
    }
    return replay.Finish();
}

std::unique_ptr<GameVerifier> MakeGameVerifier() { return std::make_unique<BoardVerifier>(); }

}  // namespace tf::server
