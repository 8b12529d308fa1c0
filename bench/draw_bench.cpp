// Drawing cost with the window's software renderer on a hidden window (SDL's dummy
// video driver): a whole game-scene frame, the draw list it is made from, a frame in
// which one block changed (only its box is redrawn), the frames of a 20-block pop with
// everything drawn, and what that pop adds to the peak memory.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_scene.h"
#include "platform/backend/sdl/sdl_platform.h"

namespace tf::bench {
namespace {

std::unique_ptr<sdl::SdlPlatform> HiddenWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    sdl::WindowOptions o;
    o.visible = false;
    o.renderer = sdl::RendererChoice::Software;
    std::string error;
    auto p = sdl::SdlPlatform::Create(o, error);
    if (p) p->sdlRenderer().SetKeepFrames(false);
    return p;
}

struct DrawnScene {
    std::unique_ptr<sdl::SdlPlatform> platform = HiddenWindow();
    Scene scene{GameMode::Move};
    DrawnScene() {
        if (!platform) return;
        scene.engine.SetRenderer(platform->renderer());
        scene.engine.ForceRedraw();
        for (int i = 0; i < 30; ++i) scene.engine.Frame(1.0 / 60.0);  // textures uploaded, layers settled
    }
};

void BM_Draw_WholeFrame(benchmark::State& state) {
    DrawnScene d;
    if (!d.platform) return state.SkipWithError("no hidden window");
    DrawList list = d.scene.engine.BuildDrawList();
    list.fullRedraw = true;
    for (auto _ : state) d.platform->renderer()->Render(list);
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_Draw_WholeFrame)->Unit(benchmark::kMicrosecond);

// The list itself, built from the scene's objects at every frame that draws.
void BM_Draw_BuildList(benchmark::State& state) {
    Scene scene(GameMode::Move);
    std::size_t items = 0;
    for (auto _ : state) {
        DrawList list = scene.engine.BuildDrawList();
        items = list.items.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["objects"] = static_cast<double>(scene.engine.objectCount());
}
BENCHMARK(BM_Draw_BuildList)->Unit(benchmark::kMicrosecond);

void BM_Draw_OneBlockChanged(benchmark::State& state) {
    DrawnScene d;
    if (!d.platform) return state.SkipWithError("no hidden window");
    DrawList a = d.scene.engine.BuildDrawList(), b = a;
    // One block's look alternates, as a tap selecting a single block would change it.
    for (DrawItem& item : b.items)
        if (item.kind == DrawItem::Kind::Sprite && item.world.w < 80 && item.world.w > 40) {
            item.color.a *= 0.5f;
            break;
        }
    bool flip = false;
    for (auto _ : state) {
        d.platform->renderer()->Render(flip ? a : b);
        flip = !flip;
    }
    long area = 0;
    for (const Box& box : d.platform->sdlRenderer().redrawn()) area += box.area();
    state.counters["redrawn_px"] = static_cast<double>(area);
}
BENCHMARK(BM_Draw_OneBlockChanged)->Unit(benchmark::kMicrosecond);

// The frame that answers a tap selecting a group (the click -> visible change of the
// window): each iteration taps the next of a row of groups, alternating colours.
void BM_Draw_TapSelectsAGroup(benchmark::State& state) {
    DrawnScene d;
    if (!d.platform) return state.SkipWithError("no hidden window");
    d.scene.SetBoard({"0011223344", "0011223344", "4433221100", "4433221100", "0011223344", "0011223344",
                      "4433221100", "4433221100", "0011223344", "0011223344"});
    for (int i = 0; i < 30; ++i) d.scene.engine.Frame(1.0 / 60.0);
    int tap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int x = (tap % 5) * 2, y = (tap / 5 % 5) * 2;
        ++tap;
        d.scene.main->OnClick(x, y);
        state.ResumeTiming();
        d.scene.engine.Frame(1.0 / 60.0);
        state.PauseTiming();
        for (int i = 0; i < 20; ++i) d.scene.engine.Frame(1.0 / 60.0);  // the selection settles
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Draw_TapSelectsAGroup)->Unit(benchmark::kMicrosecond);

void BM_Draw_20BlockPopFrames(benchmark::State& state) {
    DrawnScene d;
    if (!d.platform) return state.SkipWithError("no hidden window");
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.scene.LayTwentyGroupBoard();
        d.scene.PopTwentyGroup();
        state.ResumeTiming();
        for (int i = 0; i < 180; ++i) d.scene.engine.Frame(1.0 / 60.0);
        frames += 180;
    }
    state.counters["frame_us"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Draw_20BlockPopFrames)->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in KiB (-1 where there is none).
long StatusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// What the first 20-block pop of a drawn scene adds to the peak resident memory: the
// peak is reset to what is resident once the scene stands still, then the pop runs.
void BM_Draw_20BlockPopPeak(benchmark::State& state) {
    DrawnScene d;
    if (!d.platform) return state.SkipWithError("no hidden window");
    long added = -1;
    for (auto _ : state) {
        state.PauseTiming();
        d.scene.LayTwentyGroupBoard();
        for (int i = 0; i < 30; ++i) d.scene.engine.Frame(1.0 / 60.0);
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const long before = StatusKib("VmRSS");
        d.scene.PopTwentyGroup();
        state.ResumeTiming();
        for (int i = 0; i < 180; ++i) d.scene.engine.Frame(1.0 / 60.0);
        const long peak = StatusKib("VmHWM");
        if (before >= 0 && peak >= 0) added = peak - before;
    }
    if (added < 0) return state.SkipWithError("no /proc/self/status to read the peak from");
    state.counters["peak_added_kib"] = static_cast<double>(added);
}
BENCHMARK(BM_Draw_20BlockPopPeak)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tf::bench
