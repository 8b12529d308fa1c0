// Legal games for the server's tests, played on the board model by the solver: a
// OneStage game from a seed, and the daily board of a date, with the solver's
// strategy choosing how well (so players get different scores).
#pragma once
#include "game/daily.h"
#include "rules/solver.h"
#include "server/board_verifier.h"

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
    RandomSource random;
    random.Seed(seed);
    const RandomSource::State start = random.state();
    SubmittedGame g = GameOn(LayInBoard(random), strategy);
    g.seed = SeedText(start);
    return g;
}

inline SubmittedGame DailyGame(CivilDate date, Strategy strategy = Strategy::Greedy, std::int64_t budget = 0) {
    SubmittedGame g = GameOn(DailyBoard(date), strategy, budget);
    g.daily = date;
    return g;
}

}  // namespace tf::server::test
