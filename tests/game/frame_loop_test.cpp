// The per-frame loop: the rolling score counter, the Timed clock with its tick
// sound, and touches turned into board cells on each kind of platform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/popup_manager.h"
#include "game_fixture.h"
#include "platform/core/trace.h"
#include "scenario_harness.h"
#include "trace_log.h"

namespace tf::test {
namespace {



// A step is the pending amount divided by 5 and rounded down: 100 gives 20, then 80 gives 16, then
// 64 gives 12. Below 5 that would be 0 and the counter would stall, so the step is then 2, or 1 if
// just 1 is left. So 3 takes steps of 2 and 1.
TEST(Counter, CountsAFifthOfWhatIsPendingEachFrame) {
    struct Case { int pending; std::vector<int> steps; } cases[] = {
        {100, {20, 16, 12, 10, 8, 6, 5, 4, 3, 3, 2, 2, 1, 1, 1, 1, 1, 2, 2}},
        {1, {1}},
        {3, {2, 1}},
        {4, {2, 2}},
        {10, {2, 1, 1, 1, 1, 2, 2}},
        {2000, {}},  // only its total is checked
    };
    GameFixture f;
    f.SetBoard(CheckerRows());
    f.Frames(5);
    for (auto& c : cases) {
        SCOPED_TRACE(c.pending);
        const int start = f.main->score;
        // Points left over from the previous case would change the size of the steps.
        ASSERT_EQ(f.main->_increaseScore, 0);
        f.main->IncreaseScore(c.pending);
        EXPECT_EQ(f.main->score, start) << "nothing counted between frames";
        std::vector<int> steps;
        // The loop ends when nothing is pending, and the limit of 100 frames keeps a stalled
        // counter from hanging the test.
        for (int i = 0; i < 100 && f.main->_increaseScore > 0; ++i) {
            const int before = f.main->score;
            f.Frames(1);
            steps.push_back(f.main->score - before);
            EXPECT_EQ(f.main->scoreText->text(), std::to_string(f.main->score));
        }
        if (!c.steps.empty()) {
            EXPECT_EQ(steps, c.steps);
        }
        if (c.pending == 2000) {
            EXPECT_EQ(steps.size(), 32u) << "2000 points take 32 frames";
        }
        // The steps may round, but together they must neither lose nor add a point.
        EXPECT_EQ(f.main->score - start, c.pending);
    }
}

// With a best of 30 the label stays at 30 while the score is 20, then follows it to 45, which
// brings the one celebration. The last 25 points pass nothing new. With a best of 0 the label
// follows from the first point and nothing is celebrated.
TEST(Counter, TheBestLabelFollowsTheScoreOnceItIsPassed) {
    struct Case { int best; std::size_t celebrations; } cases[] = {{0, 0}, {30, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.best);
        GameFixture f;
        f.SetBoard(CheckerRows());
        f.main->bestScore = c.best;
        f.main->bestText->SetText(std::to_string(c.best));
        Recorder rec(f.engine);
        f.main->IncreaseScore(20);
        // 40 frames are plenty for the counter to settle: 20 points take 11 frames and 25 take 12.
        f.Frames(40);
        EXPECT_EQ(f.main->bestText->text(), c.best < 20 ? "20" : std::to_string(c.best));
        f.main->IncreaseScore(25);
        f.Frames(40);
        EXPECT_EQ(f.main->bestText->text(), "45");
        EXPECT_EQ(f.main->bestScore, c.best) << "the stored best is not changed by counting";
        f.main->IncreaseScore(25);
        f.Frames(40);
        EXPECT_EQ(rec.Count("sound", "\"Clear audio\""), c.celebrations) << "once per game, never over a best of 0";
    }
}

TEST(TimedClock, CountsDownTicksFromNineAndEndsAtZero) {
    // The lay-in takes about 5 s and the clock about 60, so 70 s leave some time after the end in
    // which a second finish or a -1 would show up.
    RunResult t = RunTrace("mode Timed\nscene 1\nwait 70\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    // The clock runs from the frame after the lay-in (which ends at frame 305).
    const long running = 305;
    // Gives the frame on which the clock first showed n.
    auto shown = [&](int n) { return t.First("text", "\"Mode Number\" \"" + std::to_string(n) + "\"").frame; };
    EXPECT_EQ(t.Count("text", "\"Mode Number\" \"59\""), 1u);
    const long at59 = shown(59);
    EXPECT_GE(at59, running + 60) << "not during the lay-in, and only after more than one second";
    EXPECT_LE(at59, running + 62);
    // One second is 60 frames. A frame either way is allowed because the clock adds up fractions
    // of a second.
    for (int n = 58; n >= 0; --n) {
        EXPECT_GE(shown(n) - shown(n + 1), 59) << n;
        EXPECT_LE(shown(n) - shown(n + 1), 61) << n;
    }
    auto ticks = t.All("sound", "\"tick_tock\"");
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].frame, shown(9)) << "the tick starts when 9 is shown";
    // The handle ties the stop to this one playing sound, so stopping some other sound does not
    // satisfy the check.
    std::string handle = ticks[0].detail.substr(ticks[0].detail.find("handle="));
    auto stops = t.All("sound-stop", handle);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].frame, shown(0)) << "and stops when 0 is shown";
    EXPECT_EQ(t.First("routine-start", "\"TimedGameFinished\"").frame, shown(0));
    // The clock must not start the finish again on the frames after it reaches 0.
    EXPECT_EQ(t.Count("routine-start", "\"TimedGameFinished\""), 1u);
    EXPECT_EQ(t.Count("text", "\"Mode Number\" \"-1\""), 0u);
    EXPECT_EQ(t.State("time"), "0");
    EXPECT_EQ(t.State("finished"), "True");
    EXPECT_EQ(t.State("timedGameStarted"), "False");
}

// After 7 s the lay-in of 305 frames is over and the clock is running. In the 3.5 s with the popup
// open it must change at least three times.
TEST(TimedClock, KeepsRunningWhileThePausePopupIsOpen) {
    RunResult t = RunTrace("mode Timed\nscene 1\nwait 7\nclick Pause Button\nwait 3.5\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.State("popup"), "\"Pause Popup\"");
    long opened = t.First("popup-show", "Pause").frame;
    // A frame of -1 means that no such event was traced. Without this check every clock change
    // would count as later than the popup.
    ASSERT_NE(opened, -1);
    std::size_t ticksWhileOpen = 0;
    for (auto& l : t.All("text", "\"Mode Number\""))
        if (l.frame > opened) ++ticksWhileOpen;
    EXPECT_GE(ticksWhileOpen, 3u);
}

// Screen pixels (x) on either side of the world x wx, as near to it as pixels go:
// the first whose world x is wx or more, and the last one below wx.
struct Edge {
    float atOrRight, left;
};
// Starts from the projected position, goes a few floats to the left, then walks right one
// representable float at a time until the world x reaches wx. The value before that one is the
// nearest pixel on the other side. It gives NaN if 64 steps do not get there, so callers must
// check.
Edge PixelsAroundWorldX(Camera* cam, float wx) {
    const float centre = 270;
    float d = cam->WorldToScreenPoint({wx, 0, 0}).x - centre;  // pixels from the screen centre
    // The projection may round to either side of wx. Backing off 16 floats lets the walk begin
    // below it, so that both neighbours are found.
    for (int i = 0; i < 16; ++i) d = std::nextafter(d, -1e9f);
    float last = d;
    for (int i = 0; i < 64; ++i) {
        if (cam->ScreenToWorldPoint({centre + d, 480, 0}).x >= wx) return {centre + d, centre + last};
        last = d;
        d = std::nextafter(d, 1e9f);
    }
    return {NAN, NAN};
}

TEST(Touch, ScreenPixelsBecomeCellsAndTheBoardEdgesBelongToTheRightCells) {
    GameFixture f;
    f.SetBoard(CheckerRows());
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // The view is 1155.2 world units high on 960 pixels, about 0.83 pixels a unit, with world 0,0
    // at pixel 270,480.
    const float scale = 960.0f / 1155.2f;  // pixels per world unit
    // Pixels do not reach world x -320 or 320 exactly; the nearest ones on either side stand in.
    // (Just left of 320 the single-precision sum x + 320 already rounds to 640.)
    const Edge left = PixelsAroundWorldX(cam, -320), right = PixelsAroundWorldX(cam, 320);
    ASSERT_FALSE(std::isnan(left.atOrRight) || std::isnan(right.atOrRight));
    // A cell is 64 units wide and the board starts at -320, so a cell index is (world + 320) / 64,
    // rounded down. The centre gives 320 / 64 = 5, and 321 above it gives 641 / 64, which is row
    // 10 and off the board. Just left of the board must round down to -1: cutting off the fraction
    // would give 0 and select column 0.
    struct Case { const char* name; float px, py; int x, y; } cases[] = {
        {"on the left edge", left.atOrRight, 480, 0, 5},
        {"just left of the board", left.left, 480, -1, 5},
        {"inside the right edge", 270 + 319.99f * scale, 480, 9, 5},
        {"on the right edge", right.atOrRight, 480, 10, 5},
        {"centre", 270, 480, 5, 5},
        {"just below and left of the centre", 270 - scale, 480 - scale, 4, 4},
        {"lower-left cell", 270 - 300 * scale, 480 - 319 * scale, 0, 0},
        {"upper-right cell", 270 + 300 * scale, 480 + 319 * scale, 9, 9},
        {"above the board", 270, 480 + 321 * scale, 5, 10},
        {"below the board", 270, 480 - 321 * scale, 5, -1},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        // A block still selected from the previous case would be counted below, and tapping it
        // again would not be a first tap.
        f.main->CancelAllOtherSelectedBlocks();
        Recorder rec(f.engine);
        f.main->HandleTouchEnded({c.px, c.py});
        const bool onBoard = c.x >= 0 && c.x < 10 && c.y >= 0 && c.y < 10;
        EXPECT_EQ(rec.Count("sound", "\"Bubble click\""), onBoard ? 1u : 0u);
        if (onBoard) {
            EXPECT_EQ(f.main->BlockAt(c.x, c.y)->state(), Block::StateType::STATE_SELECTED);
        }
        // Counting over the whole board also catches a tap outside that selects some cell at the
        // edge.
        int selected = 0;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) selected += f.main->BlockAt(x, y)->state() == Block::StateType::STATE_SELECTED;
        EXPECT_EQ(selected, onBoard ? 1 : 0);
    }
}

TEST(Touch, TheTouchCommandAtTheBoardEdges) {
    const float scale = 960.0f / 1155.2f;
    // Turns world coordinates into a touch command in pixels, so the cases can be written in board
    // units.
    auto at = [&](float wx, float wy) {
        char s[80];
        std::snprintf(s, sizeof s, "touch %.4f %.4f\n", 270 + wx * scale, 480 + wy * scale);
        return std::string(s);
    };
    // Just inside the left edge of column 0 and just inside the right edge of column 9; then just outside.
    RunResult in = RunTrace("mode OneStage\nboard\n" + Checkerboard() + "scene 1\nwait 2\n" + at(-319.9f, 32) + "dump board\n" +
                        at(319.9f, 32) + "dump board\n");
    ASSERT_EQ(in.exitCode, 0) << in.errors;
    auto rows = in.All("board-row");
    // Two dumps of ten rows each: 0 to 9 follow the first tap, 10 to 19 the second.
    ASSERT_EQ(rows.size(), 20u);
    // A selected block is dumped as a letter in place of its digit, so 0 becomes a and 2 becomes
    // c.
    auto selected = [](char digit) { return static_cast<char>('a' + (digit - '0')); };
    const std::string board = Checkerboard();
    // World y 32 is cell row 5, and rows are dumped from the top, so it is at index 4. In the
    // board text each row takes 11 characters, ten digits and a line break.
    EXPECT_EQ(rows[4].detail.substr(2)[0], selected(board[4 * 11 + 0])) << rows[4].detail;
    EXPECT_EQ(rows[14].detail.substr(2)[9], selected(board[4 * 11 + 9])) << rows[14].detail;
    RunResult out = RunTrace("mode OneStage\nboard\n" + Checkerboard() + "scene 1\nwait 2\n" + at(-320.5f, 32) + at(320.5f, 32) +
                         at(0, 320.5f) + at(0, -320.5f) + "dump board\n");
    ASSERT_EQ(out.exitCode, 0) << out.errors;
    EXPECT_EQ(out.Count("sound", "\"Bubble click\""), 0u);
    // Digits alone mean that nothing is selected: one accepted tap would have left a letter.
    for (auto& r : out.Board())
        for (char ch : r) EXPECT_TRUE(ch >= '0' && ch <= '4');
}

// On the desktop a press and release within one frame is not a tap, while in the editor it is. The
// phone platforms go by the touch phase: Ended taps, Began and Canceled do not, and a mouse
// release on Android is ignored.
TEST(Touch, OnlyAReleaseTapsAndThePlatformDecidesWhatARelease) {
    struct Case { const char* name; RuntimePlatform platform; bool mouseDown, mouseUp; TouchPhase phase; bool touch; bool taps; };
    const Case cases[] = {
        {"desktop press and release in one frame", RuntimePlatform::LinuxPlayer, true, true, TouchPhase::Began, false, false},
        {"desktop release", RuntimePlatform::LinuxPlayer, false, true, TouchPhase::Began, false, true},
        {"desktop press", RuntimePlatform::LinuxPlayer, true, false, TouchPhase::Began, false, false},
        {"editor press and release in one frame", RuntimePlatform::OSXEditor, true, true, TouchPhase::Began, false, true},
        {"android touch ended", RuntimePlatform::Android, false, false, TouchPhase::Ended, true, true},
        {"android touch began", RuntimePlatform::Android, false, false, TouchPhase::Began, true, false},
        {"android touch canceled", RuntimePlatform::Android, false, false, TouchPhase::Canceled, true, false},
        {"iphone touch ended", RuntimePlatform::IPhonePlayer, false, false, TouchPhase::Ended, true, true},
        {"android mouse release only", RuntimePlatform::Android, false, true, TouchPhase::Began, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture f;
        f.SetBoard(CheckerRows());
        f.engine.platform = c.platform;
        // This is the centre of cell 3,4: world x is 32 - 320 + 192 = -96 and y is 32 - 320 + 256
        // = -32.
        Vec3 screen = Camera::main()->WorldToScreenPoint({32 - 320 + 64 * 3, 32 - 320 + 64 * 4, 0});
        FrameInput in;
        in.mousePosition = {screen.x, screen.y};
        in.mouseDown = c.mouseDown;
        in.mouseUp = c.mouseUp;
        in.mouseHeld = c.mouseDown && !c.mouseUp;
        if (c.touch) in.touches.push_back({0, {screen.x, screen.y}, c.phase});
        Recorder rec(f.engine);
        f.engine.SetInput(in);
        // Two frames run on one SetInput, so a count of one also shows that a single release is
        // not acted on twice.
        f.Frames(2);
        EXPECT_EQ(rec.Count("sound", "\"Bubble click\""), c.taps ? 1u : 0u);
        EXPECT_EQ(f.main->BlockAt(3, 4)->state() == Block::StateType::STATE_SELECTED, c.taps);
    }
}

TEST(Touch, AReleaseWhileAPopupIsOpenDoesNotReachTheBoard) {
    GameFixture f;
    f.SetBoard(CheckerRows());
    f.main->OnPauseButton();
    f.Frames(1);
    ASSERT_TRUE(PopupManager::instance && PopupManager::instance->isPopuped());
    // World 32,32 lies in cell 5,5, since 352 / 64 is 5.5. Without the popup this release would
    // select that block.
    Vec3 screen = Camera::main()->WorldToScreenPoint({32, 32, 0});
    Recorder rec(f.engine);
    f.main->HandleTouchEnded({screen.x, screen.y});
    EXPECT_EQ(rec.Count("sound"), 0u);
    EXPECT_EQ(f.main->BlockAt(5, 5)->state(), Block::StateType::STATE_NORMAL);
}

// The same key does both jobs, depending on whether the popup is open. Index 0 reads the first
// dump and index 1 the second, where an empty name means that no popup is left.
TEST(BackKey, OpensThePausePopupAndClosesIt) {
    RunResult t = RunTrace("mode OneStage\nscene 1\nwait 2\nkey back\nwait 0.5\ndump state\nkey back\nwait 0.5\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.State("popup", 0), "\"Pause Popup\"");
    EXPECT_EQ(t.State("popup", 1), "\"\"");
}

}  // namespace
}  // namespace tf::test
