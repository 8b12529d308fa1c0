// The verifier on the session model: the game's start from the seed or the date, its
// moves played on PlayGame, and what the result says checked against the claim.
#include "server/session_verifier.h"

#include <algorithm>
#include <charconv>

#include "rules/daily_board.h"

namespace tf::server {
namespace {

constexpr std::size_t kMaxMoves = 10000;  // far past any Classic run played by hand

Verdict Refuse(Refusal why, std::string detail) {
    Verdict v;
    v.refusal = why;
    v.detail = std::move(detail);
    return v;
}

std::string MoveText(std::size_t i, const GameMove& m) {
    return "move " + std::to_string(i + 1) + " (" + std::to_string(m.x) + "," + std::to_string(m.y) + ")";
}

bool ReadHex(const std::string& text, std::size_t from, std::size_t to, std::uint64_t& out) {
    if (to - from != 16) return false;
    const auto [end, err] = std::from_chars(text.data() + from, text.data() + to, out, 16);
    return err == std::errc() && end == text.data() + to;
}

// The taps the game takes for the moves: untimed pops tapped twice each, one after
// the other (at time 0: only a Timed game's clock reads the times); timed taps as sent.
std::vector<Move> TapsOf(const std::vector<GameMove>& moves, bool timed) {
    std::vector<Move> taps;
    taps.reserve(moves.size() * (timed ? 1 : 2));
    for (const GameMove& m : moves) {
        if (timed) {
            taps.push_back({*m.time, m.x, m.y, m.beforeRefill});
        } else {
            taps.push_back({0, m.x, m.y, false});  // selects
            taps.push_back({0, m.x, m.y, false});  // pops
        }
    }
    return taps;
}

// For untimed pops the model took as taps but not all as pops: the first pop that
// did not pop, replayed on a session to name it.
Verdict FirstFailedPop(const GameStart& start, const std::vector<GameMove>& moves) {
    Session session(start);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const GameMove& m = moves[i];
        const Move tap{0, m.x, m.y, false};
        if (session.over()) return Refuse(Refusal::IllegalMove, MoveText(i, m) + " comes after the game ended");
        if (session.Tap(tap).kind == MoveOutcome::Kind::Refused)
            return Refuse(Refusal::IllegalMove, MoveText(i, m) + " falls off the board or on an empty cell");
        if (session.Tap(tap).kind != MoveOutcome::Kind::Popped)
            return Refuse(Refusal::IllegalMove, MoveText(i, m) + " pops no group of two");
    }
    return Refuse(Refusal::IllegalMove, "a move pops no group of two");
}

// The points of each Classic stage that met its target, for the point achievements.
std::vector<std::int64_t> ClearedStagePoints(const GameStart& start, const std::vector<Move>& taps) {
    std::vector<std::int64_t> points;
    Session session(start);
    for (const Move& tap : taps) {
        const MoveOutcome out = session.Tap(tap);
        if (out.boardEnd && out.boardEnd->stageCleared) points.push_back(session.score() - session.stageStartScore());
    }
    return points;
}

}  // namespace

const char* RefusalCode(Refusal refusal) {
    switch (refusal) {
        case Refusal::BadSeed: return "bad_seed";
        case Refusal::UnverifiableMode: return "unverifiable_mode";
        case Refusal::UntimedMove: return "untimed_move";
        case Refusal::IllegalMove: return "illegal_move";
        case Refusal::NotFinished: return "not_finished";
        case Refusal::ScoreMismatch: return "score_mismatch";
        case Refusal::TooLong: return "too_long";
    }
    return "refused";
}

std::string SeedText(const Draws::State& state) {
    char text[34];
    auto hex = [](char* at, std::uint64_t v) {
        static constexpr char kDigits[] = "0123456789abcdef";
        for (int i = 15; i >= 0; --i, v >>= 4) at[i] = kDigits[v & 15];
    };
    hex(text, state.state);
    text[16] = '-';
    hex(text + 17, state.inc);
    return std::string(text, 33);
}

std::optional<Draws::State> ParseSeed(const std::string& text) {
    Draws::State state;
    if (text.size() != 33 || text[16] != '-') return std::nullopt;
    if (!ReadHex(text, 0, 16, state.state) || !ReadHex(text, 17, 33, state.inc)) return std::nullopt;
    if ((state.inc & 1u) == 0) return std::nullopt;
    return state;
}

GameStart ModeStart(GameMode mode, const Draws::State& seed) {
    GameStart start;
    start.mode = mode;
    start.draws = {seed.state, seed.inc, {}};
    return start;
}

GameStart DailyStart(CivilDate date) {
    // The game queues the day's colours in the order its lay-in draws them: column by
    // column from the left, each from the bottom up. The generator's own state only
    // draws the columns' sideways offsets, which score nothing.
    const Board board = DailyBoardOfDay(DaysFromCivil(date));
    GameStart start;
    start.mode = GameMode::OneStage;
    for (int x = 0; x < kBoardSide; ++x)
        for (int y = 0; y < kBoardSide; ++y) start.draws.queue.push_back(board.at(x, y));
    return start;
}

Verdict SessionVerifier::Verify(const SubmittedGame& game) const {
    if (game.moves.size() > kMaxMoves) return Refuse(Refusal::TooLong, "more than 10000 moves");
    const std::size_t timedMoves =
        static_cast<std::size_t>(std::count_if(game.moves.begin(), game.moves.end(), [](const GameMove& m) { return m.time.has_value(); }));
    const bool timed = timedMoves > 0;
    if (timed && timedMoves != game.moves.size())
        return Refuse(Refusal::UntimedMove, "a game's moves are all timed taps or all untimed pops, not some of each");
    if (game.mode == GameMode::Timed && !game.moves.empty() && !timed)
        return Refuse(Refusal::UntimedMove, "a Timed game's moves need their game time (\"t\"): its clock decides its end");

    GameStart start;
    if (game.daily) {
        if (game.mode != GameMode::OneStage) return Refuse(Refusal::UnverifiableMode, "a daily game is a OneStage game");
        start = DailyStart(*game.daily);
    } else {
        const std::optional<Draws::State> seed = ParseSeed(game.seed);
        if (!seed) return Refuse(Refusal::BadSeed, "a seed is two 16-digit hex numbers, STATE-INCREMENT, the increment odd");
        start = ModeStart(game.mode, *seed);
    }

    const std::vector<Move> taps = TapsOf(game.moves, timed);
    const tf::Verdict played = PlayGame(start, taps);
    if (!played.legal) {
        if (!timed) return FirstFailedPop(start, game.moves);
        return Refuse(Refusal::IllegalMove, played.problem);
    }
    if (!timed && played.result.pops != static_cast<std::int32_t>(game.moves.size())) return FirstFailedPop(start, game.moves);
    const Result& r = played.result;
    if (!r.over) return Refuse(Refusal::NotFinished, "the moves stop before the game ends");
    if (r.score != game.claimedScore)
        return Refuse(Refusal::ScoreMismatch,
                      "the moves score " + std::to_string(r.score) + ", not " + std::to_string(game.claimedScore));

    VerifiedGame verified;
    verified.score = r.score;
    verified.biggestGroup = r.biggestGroup;
    verified.boardEmptied = r.boardsEmptied > 0;
    if (game.mode == GameMode::OneStage) verified.pointChecks.push_back(r.score);
    if (game.mode == GameMode::Classic) verified.pointChecks = ClearedStagePoints(start, taps);
    Verdict v;
    v.game = verified;
    return v;
}

std::unique_ptr<GameVerifier> MakeGameVerifier() { return std::make_unique<SessionVerifier>(); }

}  // namespace tf::server
