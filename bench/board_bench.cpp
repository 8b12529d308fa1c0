// Board algorithms: the flood fill on a full one-colour board and the board-end
// test on a checkerboard (100 groups of one).
#include <benchmark/benchmark.h>

#include "bench_scene.h"

namespace tf::bench {
namespace {

void BM_GetAdjacentBlocks_FullOneColourBoard(benchmark::State& state) {
    Scene scene(GameMode::OneStage);
    scene.SetBoard(std::vector<std::string>(10, "2222222222"));
    for (auto _ : state) {
        auto group = scene.main->GetAdjacentBlocks(4, 4);
        benchmark::DoNotOptimize(group.data());
        if (group.size() != 100) state.SkipWithError("the whole board is one group");
    }
}
BENCHMARK(BM_GetAdjacentBlocks_FullOneColourBoard);

void BM_CheckStageFinished_Checkerboard(benchmark::State& state) {
    Scene scene(GameMode::OneStage);
    std::vector<std::string> rows;
    for (int r = 0; r < 10; ++r) rows.push_back(r % 2 ? "0101010101" : "1010101010");
    scene.SetBoard(rows);
    for (auto _ : state) {
        bool finished = scene.main->CheckStageFinished();
        benchmark::DoNotOptimize(finished);
        if (!finished) state.SkipWithError("a checkerboard has no group of two");
    }
}
BENCHMARK(BM_CheckStageFinished_Checkerboard);

}  // namespace
}  // namespace tf::bench
