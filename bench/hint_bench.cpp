// The hint's cost to the frame loop: the longest frame while a hint is searched
// and shown on a full board, how long the hint takes to appear, and the search
// alone at the budget the threaded build gives it and at the in-frame budget of
// the build without threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench_scene.h"
#include "game/hint.h"
#include "rules/solver.h"

namespace tf::bench {
namespace {

std::vector<std::string> SeededBoard(std::uint64_t seed) { return RandomBoard(10, 10, 5, seed).Rows(); }

void BM_Frame_WhileHintSearches(benchmark::State& state) {
    Scene scene(GameMode::OneStage);
    Hint* hint = scene.main->gameObject()->GetComponent<Hint>();
    using Clock = std::chrono::steady_clock;
    double longestFrameMs = 0, longestHintMs = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        scene.SetBoard(SeededBoard(seed++));
        state.ResumeTiming();
        const Clock::time_point asked = Clock::now();
        hint->Ask();
        // Frames at 60 a second, each timed, until the hint shows.
        for (int i = 0; i < 120 && (i == 0 || hint->pending()); ++i) {
            const Clock::time_point start = Clock::now();
            scene.engine.Frame(1.0 / 60.0);
            const Clock::time_point end = Clock::now();
            longestFrameMs = std::max(longestFrameMs, std::chrono::duration<double, std::milli>(end - start).count());
            if (hint->pending()) std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        longestHintMs = std::max(longestHintMs, std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        if (hint->pending() || hint->shown().empty()) state.SkipWithError("no hint within two seconds");
    }
    state.counters["longest_frame_ms"] = longestFrameMs;
    state.counters["longest_hint_ms"] = longestHintMs;
}
BENCHMARK(BM_Frame_WhileHintSearches)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_HintSearch(benchmark::State& state) {
    SolverOptions options = HintWorker::SearchOptions();
    options.budgetPops = state.range(0);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        Board board = RandomBoard(10, 10, 5, seed++);
        benchmark::DoNotOptimize(Solve(board, options));
    }
}
// The threaded build's budget, and the in-frame budget of the build without threads.
BENCHMARK(BM_HintSearch)
    ->Arg(HintWorker::kThreadedBudgetPops)
    ->Arg(HintWorker::kInFrameBudgetPops)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf::bench
