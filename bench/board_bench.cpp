// Board rules on the pure model: the flood fill on a full one-colour board, the
// board-end test on a checkerboard (100 groups of one), a whole random game of
// largest-group pops, and the game scene's copy of its board into the model.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_scene.h"
#include "rules/board.h"

namespace tf::bench {
namespace {

Board Checkerboard() {
    Board b(10, 10);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) b.set(x, y, (x + y) % 2);
    return b;
}

void BM_Board_Group_FullOneColourBoard(benchmark::State& state) {
    Board board = Board::FromRows(std::vector<std::string>(10, "2222222222"));
    for (auto _ : state) {
        auto group = board.Group(4, 4);
        benchmark::DoNotOptimize(group.data());
        if (group.size() != 100) state.SkipWithError("the whole board is one group");
    }
}
BENCHMARK(BM_Board_Group_FullOneColourBoard);

void BM_Board_Finished_Checkerboard(benchmark::State& state) {
    const Board board = Checkerboard();
    for (auto _ : state) {
        bool finished = board.Finished();
        benchmark::DoNotOptimize(finished);
        if (!finished) state.SkipWithError("a checkerboard has no group of two");
    }
}
BENCHMARK(BM_Board_Finished_Checkerboard);

void BM_Board_LargestGroupGame(benchmark::State& state) {
    std::mt19937 rng(5);
    Board start(10, 10);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) start.set(x, y, static_cast<int>(rng() % 5));
    std::int64_t pops = 0;
    for (auto _ : state) {
        Board b = start;
        for (BoardGroup g = b.LargestGroup(); g.size >= 2; g = b.LargestGroup()) {
            b.Pop(g.cell.row, g.cell.col);
            ++pops;
        }
        benchmark::DoNotOptimize(b);
    }
    state.counters["pops"] = benchmark::Counter(static_cast<double>(pops), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Board_LargestGroupGame)->Unit(benchmark::kMicrosecond);

void BM_Main_BoardModel(benchmark::State& state) {
    Scene scene(GameMode::OneStage);
    for (auto _ : state) {
        Board b = scene.main->BoardModel();
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_Main_BoardModel);

}  // namespace
}  // namespace tf::bench
