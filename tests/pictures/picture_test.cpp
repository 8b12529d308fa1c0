// Frames of play as a player sees them: nothing covers the score line (during the
// lay-in, with numbers flying, under each end banner, with praise and bonus panel
// together), the praise keeps off the bonus panel's text, the board's frame is whole
// at 540 x 960, the selection shows its outline, and shapes appear on every block
// once the option is on, also after a restart.
// Each check compares regions of one frame with the same regions of a calm frame of
// the same run, so it holds for the committed pictures under docs/pictures as well
// as for freshly drawn ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../game/scenario_harness.h"
#include "../sdl/sdl_test_util.h"
#include "app/scenario_runner.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

// World rectangle (x0, y0) .. (x1, y1) in a 540 x 960 frame, which shows x within
// +-324.9 and y within +-577.6.
struct Area {
    const char* name;
    float x0, y0, x1, y1;
};

constexpr float kPpu = 540.0f / 649.8f;
int PxX(float x) { return static_cast<int>(std::lround((x + 324.9f) * kPpu)); }
int PxY(float y) { return static_cast<int>(std::lround((577.6f - y) * kPpu)); }

Picture Load(const fs::path& path) { return LoadPicture(path.string()); }

int Brightness(Rgb p) { return (p.r + p.g + p.b) / 3; }

// Mean difference per channel between two frames over an area.
double MeanDifference(const Picture& a, const Picture& b, const Area& area) {
    long sum = 0, n = 0;
    for (int y = PxY(area.y1); y <= PxY(area.y0); ++y)
        for (int x = PxX(area.x0); x <= PxX(area.x1); ++x, ++n) {
            Rgb p = a.at(x, y), q = b.at(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return n ? static_cast<double>(sum) / (3.0 * static_cast<double>(n)) : 0;
}

int CountNear(const Picture& pic, const Area& area, Rgb colour, int tolerance) {
    int n = 0;
    for (int y = PxY(area.y1); y <= PxY(area.y0); ++y)
        for (int x = PxX(area.x0); x <= PxX(area.x1); ++x) {
            Rgb p = pic.at(x, y);
            n += std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                 std::abs(p.b - colour.b) <= tolerance;
        }
    return n;
}

// Draws every picture of the scenarios once per test program, into a temporary folder.
class Pictures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        out_ = fs::temp_directory_path() / ("tilefall-pictures-" + std::to_string(::getpid()));
        fs::remove_all(out_);
        fs::create_directories(out_);
        platform_ = MakePlatform(540, 960).release();
        for (const char* name : {"classic_clear", "classic_failed", "move_end", "timed_end", "select_five", "shapes_on"}) Run(name);
    }
    static void TearDownTestSuite() {
        delete platform_;
        platform_ = nullptr;
        std::error_code ec;
        if (!std::getenv("TF_KEEP_PICTURES")) fs::remove_all(out_, ec);
    }
    // Runs a scenario of this folder with its pictures written to `out_`.
    static std::string Run(const std::string& name, const std::string& storeDir = "", const std::string& text = "") {
        std::string scenario = text;
        if (scenario.empty()) {
            std::ifstream in(fs::path(TF_PICTURES_DIR) / (name + ".txt"));
            std::stringstream all;
            all << in.rdbuf();
            scenario = all.str();
        }
        for (std::size_t at; (at = scenario.find("@/")) != std::string::npos;) scenario.replace(at, 2, out_.string() + "/");
        ScenarioOptions options;
        options.storeDirectory = storeDir;
        if (platform_) options.renderer = platform_->renderer();
        options.drawOnlyScreenshots = true;
        std::ostringstream trace, err;
        int code = RunScenario(scenario, options, trace, err);
        EXPECT_EQ(code, 0) << name << ": " << err.str();
        traces_[name] = trace.str();
        return trace.str();
    }
    // The fresh picture, and the committed one where the docs hold it.
    static std::vector<std::pair<std::string, Picture>> Both(const std::string& file) {
        std::vector<std::pair<std::string, Picture>> out;
        out.emplace_back("drawn " + file, Load(out_ / file));
        fs::path docs = fs::path(TF_DOCS_PICTURES_DIR) / file;
        if (fs::exists(docs)) out.emplace_back("docs " + file, Load(docs));
        return out;
    }
    static inline fs::path out_;
    static inline sdl::SdlPlatform* platform_ = nullptr;
    static inline std::map<std::string, std::string> traces_;
};

// The score line's captions, box edges, mode icon and corner buttons; the numbers
// change during play and are left out.
std::vector<Area> ScoreLine(bool modeBox, bool stage) {
    std::vector<Area> a = {{"sound button", -300, 500, -240, 556}, {"pause button", 240, 500, 300, 556}};
    if (modeBox) {
        a.push_back({"mode caption", -290, 458, -205, 477});
        a.push_back({"mode icon", -290, 408, -242, 452});
        a.push_back({"mode box edge", -300, 482, -20, 489});
        a.push_back({"score caption", 30, 458, 100, 477});
        a.push_back({"best caption", 150, 458, 192, 477});
        a.push_back({"score box edge", 20, 482, 300, 489});
        // The lower edges, where a banner resting across the line would show first;
        // the stage-clear star parks on the mode box's edge at x -224 by design.
        a.push_back({"mode box lower edge, left", -300, 383, -262, 391});
        a.push_back({"mode box lower edge, right", -186, 383, -20, 391});
        a.push_back({"score box lower edge", 20, 383, 300, 391});
    } else {
        a.push_back({"score caption", -130, 458, -60, 477});
        a.push_back({"best caption", -10, 458, 32, 477});
        a.push_back({"score box edge", -140, 482, 140, 489});
    }
    if (stage) a.push_back({"stage caption", -75, 519, -16, 537});
    return a;
}

struct Moment {
    const char* calm;
    const char* busy;
    bool modeBox, stage;
};

TEST_F(Pictures, NothingCoversTheScoreLine) {
    const Moment moments[] = {
        {"classic_calm.png", "lay_in.png", true, true},
        {"classic_calm.png", "pop_flying_numbers.png", true, true},
        {"classic_calm.png", "praise_and_bonus.png", true, true},
        {"classic_calm.png", "banner_stage_clear.png", true, true},
        {"classic_failed_calm.png", "banner_failed.png", true, true},
        {"move_calm.png", "banner_no_more_moves.png", true, false},
        {"timed_calm.png", "banner_time_over.png", true, false},
    };
    for (const Moment& m : moments) {
        auto calm = Both(m.calm), busy = Both(m.busy);
        for (std::size_t k = 0; k < std::min(calm.size(), busy.size()); ++k)
            for (const Area& area : ScoreLine(m.modeBox, m.stage))
                EXPECT_LT(MeanDifference(calm[k].second, busy[k].second, area), 2.0) << busy[k].first << ": " << area.name;
    }
}

// Flying numbers really were in the air in that frame: the check above is not vacuous.
TEST_F(Pictures, ThePopFrameHasNumbersFlyingTowardsTheScore) {
    for (auto& [name, busy] : Both("pop_flying_numbers.png")) {
        Picture calm = Load(out_ / "classic_calm.png");
        // Over the upper board, where nothing moves yet but the numbers on their way up.
        EXPECT_GT(CountNear(busy, {"flight path", -320, 60, 320, 320}, {255, 255, 255}, 30),
                  CountNear(calm, {"flight path", -320, 60, 320, 320}, {255, 255, 255}, 30) + 40)
            << name;
    }
}

TEST_F(Pictures, PraiseKeepsOffTheBonusPanelsText) {
    const Rgb praiseFill{170, 255, 120};  // the "Unbelievable!" lettering
    for (auto& [name, pic] : Both("praise_and_bonus.png")) {
        EXPECT_GT(CountNear(pic, {"praise", -320, -220, 320, -60}, praiseFill, 40), 2000) << name << ": praise shown";
        EXPECT_LT(CountNear(pic, {"bonus text", -250, 130, 250, 260}, praiseFill, 40), 20) << name;
        // The bonus panel itself is up: its gold "Bonus score" line.
        EXPECT_GT(CountNear(pic, {"bonus text", -250, 200, 250, 250}, {255, 214, 92}, 40), 300) << name;
    }
}

TEST_F(Pictures, BoardFrameIsWholeAt540By960) {
    for (auto& [name, pic] : Both("frame_empty_board.png")) {
        ASSERT_EQ(pic.width, 540);
        ASSERT_EQ(pic.height, 960);
        int row = PxY(-300);  // below the intro panel, where the board is still empty
        int left = 0, right = 0;
        for (int x = 0; x <= 5; ++x) left = std::max(left, Brightness(pic.at(x, row)));
        for (int x = 530; x < 540; ++x) right = std::max(right, Brightness(pic.at(x, row)));
        int inside = Brightness(pic.at(40, row));
        EXPECT_GT(left, inside + 10) << name << ": the left edge line is on screen";
        EXPECT_GT(right, inside + 10) << name << ": the right edge line is on screen";
    }
}

TEST_F(Pictures, SelectedGroupOfFiveIsOutlinedAndNamed) {
    EXPECT_NE(traces_["select_five"].find("text \"Selection Tag\" \"5 blocks \xC2\xB7 +125\""), std::string::npos);
    auto calm = Both("one_stage_calm.png"), chosen = Both("selection_five.png");
    for (std::size_t k = 0; k < std::min(calm.size(), chosen.size()); ++k) {
        // The outline runs along the cells' edges: round the left edge of cell (4, 5)
        // and the top edge of cell (5, 6), near-white lines where the unselected board
        // shows none.
        for (Area edge : {Area{"left edge", -70, 20, -58, 44}, Area{"top edge", 20, 122, 44, 134}}) {
            EXPECT_GT(CountNear(chosen[k].second, edge, {235, 235, 235}, 40), 20) << chosen[k].first << ": " << edge.name;
            EXPECT_EQ(CountNear(calm[k].second, edge, {235, 235, 235}, 40), 0) << calm[k].first << ": " << edge.name;
        }
        EXPECT_GT(MeanDifference(calm[k].second, chosen[k].second, {"tag", -150, -392, 150, -352}), 3.0) << chosen[k].first;
    }
}

// For each board cell: how far its face centre is from a point a little to its side.
// A symbol is a patch of another colour in the middle of the face.
int CellsWithSymbols(const Picture& pic) {
    int n = 0;
    for (int cx = 0; cx < 10; ++cx)
        for (int cy = 0; cy < 10; ++cy) {
            float x = 64.0f * cx - 320 + 32, y = 64.0f * cy - 320 + 34;
            Rgb c = pic.at(PxX(x), PxY(y)), side = pic.at(PxX(x + 19), PxY(y));
            n += std::abs(c.r - side.r) + std::abs(c.g - side.g) + std::abs(c.b - side.b) > 90;
        }
    return n;
}

TEST_F(Pictures, ShapesOnEveryBlockOnceSwitchedOnAndAfterARestart) {
    TempDir store("pictures-shapes");
    const std::string board = "scene 1\nwait 2\nscreenshot @/";
    Run("off", store.path.string(), "mode OneStage\n" + board + "shapes_off.png\n");
    EXPECT_EQ(CellsWithSymbols(Load(out_ / "shapes_off.png")), 0);
    // Switched on in the settings popup of the title, in one program run...
    Run("switch", store.path.string(),
        "scene 0\nwait 1\nclick Settings Button\nwait 0.5\nclick Shapes checkbox\nframes 1\n");
    // ...and seen on the board in the next.
    Run("on", store.path.string(), "mode OneStage\n" + board + "shapes_on.png\n");
    EXPECT_EQ(CellsWithSymbols(Load(out_ / "shapes_on.png")), 100);
    for (auto& [name, pic] : Both("shapes_on_blocks.png")) EXPECT_EQ(CellsWithSymbols(pic), 100) << name;
}

}  // namespace
}  // namespace tf::test
