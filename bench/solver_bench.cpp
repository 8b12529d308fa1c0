// The solver's strategies on 200 seeded 10 x 10 boards of five colours, scored as the
// game scores (5 n² a group, 2000 − 20 n² for n blocks left): the average score
// and the time a board takes, as counters. The searches run at a budget of 100 ms a
// board (50,000 pops; one thread) and the nested one must at least double greedy's average.
#include <benchmark/benchmark.h>

#include <chrono>

#include "rules/solver.h"

namespace tf::bench {
namespace {

constexpr int kBoards = 200;

const std::vector<Board>& Boards() {
    static const std::vector<Board> boards = [] {
        std::vector<Board> b;
        for (int i = 0; i < kBoards; ++i) b.push_back(RandomBoard(10, 10, 5, 1000 + static_cast<std::uint64_t>(i)));
        return b;
    }();
    return boards;
}

void RunStrategy(benchmark::State& state, SolverOptions options) {
    const std::vector<Board>& boards = Boards();
    double total = 0, cleared = 0, pops = 0;
    double seconds = 0;
    for (auto _ : state) {
        total = cleared = pops = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const Board& b : boards) {
            const Solution s = Solve(b, options);
            total += s.score;
            cleared += s.blocksLeft == 0;
            pops += static_cast<double>(s.popsSimulated);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["avg_score"] = total / kBoards;
    state.counters["cleared_pct"] = 100 * cleared / kBoards;
    state.counters["pops_per_board"] = pops / kBoards;
    state.counters["ms_per_board"] = 1000 * seconds / (static_cast<double>(state.iterations()) * kBoards);
}

void BM_Solver_Greedy(benchmark::State& state) {
    SolverOptions o;
    o.strategy = Strategy::Greedy;
    RunStrategy(state, o);
}
BENCHMARK(BM_Solver_Greedy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Solver_Beam(benchmark::State& state) {
    SolverOptions o;
    o.strategy = Strategy::Beam;
    o.beamWidth = static_cast<int>(state.range(0));
    o.budgetPops = BudgetPopsForMs(100);
    RunStrategy(state, o);
}
BENCHMARK(BM_Solver_Beam)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Solver_Nrpa100ms(benchmark::State& state) {
    SolverOptions o;
    o.strategy = Strategy::Nrpa;
    o.budgetPops = BudgetPopsForMs(100);
    RunStrategy(state, o);
}
BENCHMARK(BM_Solver_Nrpa100ms)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Solver_Nested100ms(benchmark::State& state) {
    SolverOptions o;
    o.strategy = Strategy::Nested;
    o.budgetPops = BudgetPopsForMs(100);
    RunStrategy(state, o);
    // The search earns its time only if it beats greedy by a wide margin.
    SolverOptions greedyOptions;
    greedyOptions.strategy = Strategy::Greedy;
    double greedy = 0;
    for (const Board& b : Boards()) greedy += Solve(b, greedyOptions).score;
    const double ratio = state.counters["avg_score"] / (greedy / kBoards);
    state.counters["x_greedy"] = ratio;
    if (ratio < 2) state.SkipWithError("the nested search does not double greedy's average score");
}
BENCHMARK(BM_Solver_Nested100ms)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tf::bench
