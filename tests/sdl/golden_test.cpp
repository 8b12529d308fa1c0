// The game's pictures stay as they were: the frames of a scenario (title, intro,
// board, a 20-block pop mid-burst and mid-praise, the pause popup), drawn the way
// the window draws them (only what changed, frame after frame), are compared with
// pictures taken before the drawing was reworked, region by region, so a fault
// shows where it is.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/scenario_runner.h"
#include "platform/core/log.h"
#include "sdl_test_util.h"

namespace tf {
namespace {

const std::string kGolden = TF_GOLDEN_DIR;

// Regions of 60 x 60 pixels whose largest channel difference exceeds tolerance.
std::vector<std::string> DifferingRegions(const test::Picture& want, const test::Picture& got, int tolerance) {
    std::vector<std::string> out;
    constexpr int kTile = 60;
    for (int ty = 0; ty < want.height; ty += kTile)
        for (int tx = 0; tx < want.width; tx += kTile) {
            int worst = 0, count = 0;
            for (int y = ty; y < std::min(ty + kTile, want.height); ++y)
                for (int x = tx; x < std::min(tx + kTile, want.width); ++x) {
                    test::Rgb a = want.at(x, y), b = got.at(x, y);
                    int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    worst = std::max(worst, d);
                    count += d > tolerance;
                }
            if (count > 0) {
                std::ostringstream o;
                o << "(" << tx << "," << ty << "): " << count << " pixels, up to " << worst;
                out.push_back(o.str());
            }
        }
    return out;
}

// Passes frames on to the window's renderer and counts how they were drawn.
class CountingRenderer : public Renderer {
public:
    explicit CountingRenderer(sdl::SdlRenderer& r) : inner(r) {}
    void Render(const DrawList& list) override {
        inner.Render(list);
        long area = 0;
        for (const Box& b : inner.redrawn()) area += b.area();
        ++renders;
        if (area < static_cast<long>(list.screenWidth) * list.screenHeight) ++partial;
        redrawnArea += area;
    }
    bool SavePng(const std::string& path, std::string& error) override { return inner.SavePng(path, error); }
    sdl::SdlRenderer& inner;
    int renders = 0, partial = 0;
    long redrawnArea = 0;
};

TEST(GoldenPictures, FramesDrawnPieceByPieceMatchThePicturesTakenBefore) {
    std::ifstream in(kGolden + "/pictures.txt");
    ASSERT_TRUE(in) << kGolden;
    std::stringstream text;
    text << in.rdbuf();
    // Named after the process: runs at the same time (other builds on the machine)
    // must not write, compare and remove each other's pictures. SDL_GetTicks, used
    // before, is 0 before SDL starts, so every run wrote the same files.
    const std::string dir = ::testing::TempDir() + "golden_" + std::to_string(::getpid()) + "_";
    std::vector<std::string> names;
    std::string scenario;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        const std::string command = "screenshot ";
        if (line.rfind(command, 0) == 0) {
            names.push_back(line.substr(command.size()));
            line = command + dir + names.back();
        }
        scenario += line + "\n";
    }
    ASSERT_FALSE(names.empty());

    auto platform = test::MakePlatform(540, 960);
    ASSERT_TRUE(platform);
    platform->sdlRenderer().SetKeepFrames(true);
    log::SetEnabled(false);
    CountingRenderer counting(platform->sdlRenderer());
    ScenarioOptions options;
    options.renderer = &counting;
    std::ostringstream out, err;
    ASSERT_EQ(RunScenario(scenario, options, out, err), 0) << err.str();
    log::SetEnabled(true);
    // Many frames must have taken the piece-by-piece path, or this compares nothing
    // new (the lay-in moves the whole board, so not all of them can).
    EXPECT_GT(counting.partial * 3, counting.renders) << counting.partial << " of " << counting.renders;
    std::printf("%d renders, %d partial, %.1f screens redrawn\n", counting.renders, counting.partial,
                static_cast<double>(counting.redrawnArea) / (540.0 * 960.0));

    for (const std::string& name : names) {
        test::Picture want = test::LoadPng(kGolden + "/" + name), got = test::LoadPng(dir + name);
        ASSERT_EQ(want.width, 540) << name;
        ASSERT_EQ(got.width, want.width) << name;
        ASSERT_EQ(got.height, want.height) << name;
        std::vector<std::string> bad = DifferingRegions(want, got, 0);
        std::string list;
        for (const std::string& b : bad) list += "\n  " + b;
        EXPECT_TRUE(bad.empty()) << name << " differs in " << bad.size() << " regions:" << list;
        std::remove((dir + name).c_str());
    }
}

}  // namespace
}  // namespace tf
