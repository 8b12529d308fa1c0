// Legal games for the server's tests, played on the board model by the solver: a
// OneStage game from a seed (its board laid by the session model), and the daily
// board of a date, with the solver's strategy choosing how well (so players get
// different scores).
#pragma once
#include "game/daily.h"
#include "rules/solver.h"
#include "rules/replay_file.h"
#include "server/session_verifier.h"

namespace tf::server::test {

inline SubmittedGame GameOn(const Board& board, Strategy strategy, std::int64_t budget = 0) {
    SolverOptions o;
    o.strategy = strategy;
    o.budgetPops = budget;
    const Solution s = Solve(board, o);
    SubmittedGame g;
    g.mode = GameMode::OneStage;
    for (const SolverMove& m : s.moves) g.moves.push_back({m.cell.row, m.cell.col});
    g.claimedScore = s.score;
    return g;
}

inline SubmittedGame OneStageGame(std::uint64_t seed, Strategy strategy = Strategy::Greedy) {
    const Draws::State start = SeededDraws(seed);
    Session session(ModeStart(GameMode::OneStage, start));
    SubmittedGame g = GameOn(session.LayBoard()->board, strategy);
    g.seed = SeedText(start);
    return g;
}

// A Timed game on the model: the largest group popped each second (its two taps at
// that second) until none is left or the minute is up, its moves the taps with times.
inline SubmittedGame TimedGame(std::uint64_t seed) {
    const Draws::State start = SeededDraws(seed);
    Session session(ModeStart(GameMode::Timed, start));
    SubmittedGame g;
    g.mode = GameMode::Timed;
    g.seed = SeedText(start);
    session.LayBoard();
    for (int second = 1; second < 60; ++second) {
        session.Refill();
        const BoardGroup best = session.board().LargestGroup();
        if (best.size < 2) break;
        for (int tap = 0; tap < 2; ++tap) {
            session.Tap({double(second), best.cell.row, best.cell.col});
            g.moves.push_back({best.cell.row, best.cell.col, double(second)});
        }
    }
    session.TimeUp();
    g.claimedScore = session.score();
    return g;
}

inline SubmittedGame DailyGame(CivilDate date, Strategy strategy = Strategy::Greedy, std::int64_t budget = 0) {
    SubmittedGame g = GameOn(DailyBoard(date), strategy, budget);
    g.daily = date;
    return g;
}

}  // namespace tf::server::test
