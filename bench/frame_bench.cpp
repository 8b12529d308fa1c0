// Whole-scene frame cost, headless: while a 20-block group pops with all its
// effects (bursts, flying numbers, praise, falling, refill), and while idle.
#include <benchmark/benchmark.h>

#include "bench_scene.h"

namespace tf::bench {
namespace {

void BM_Frame_During20BlockPop(benchmark::State& state) {
    Scene scene(GameMode::Move);
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.LayTwentyGroupBoard();
        scene.PopTwentyGroup();
        state.ResumeTiming();
        // The pop itself, the fall, the praise and the flying numbers: about 3 s.
        int before = scene.main->score + scene.main->_increaseScore;
        for (int i = 0; i < 180; ++i) scene.engine.Frame(1.0 / 60.0);
        frames += 180;
        if (scene.main->score + scene.main->_increaseScore - before < 2000) state.SkipWithError("the group did not pop");
    }
    state.counters["frame_us"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame_During20BlockPop)->Unit(benchmark::kMillisecond);

void BM_Frame_Idle(benchmark::State& state) {
    Scene scene(GameMode::OneStage);
    for (int i = 0; i < 300; ++i) scene.engine.Frame(1.0 / 60.0);  // let every effect of the lay-in end
    for (auto _ : state) scene.engine.Frame(1.0 / 60.0);
}
BENCHMARK(BM_Frame_Idle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf::bench
