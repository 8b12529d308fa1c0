// Popping a selected group: its order, sounds and points, falling, closing the
// columns, and the step each mode takes after a pop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game_fixture.h"
#include "platform/core/trace.h"
#include "scenario_harness.h"
#include "trace_log.h"

namespace tf::test {
namespace {


// Takes what stands between "pitch=" (6 characters) and the next space, so the value stays text
// and is compared as it was logged. The detail must contain "pitch="; with no space after it the
// rest of the string is taken.
std::string Pitch(const std::string& soundDetail) {
    auto at = soundDetail.find("pitch=");
    return soundDetail.substr(at + 6, soundDetail.find(' ', at) - at - 6);
}
// The search from index 1 skips the opening quote of the first word and finds its closing one; the
// next quote opens the second word. In "Score Fx" "15" these are at 9 and 11, so the result is 15.
// The detail has to begin with a quote.
std::string Quoted2(const std::string& textDetail) {  // the second quoted word of a text line
    auto a = textDetail.find('"', textDetail.find('"', 1) + 1);
    return textDetail.substr(a + 1, textDetail.find('"', a + 1) - a - 1);
}

// Boards are written top row first while y counts up from the bottom, hence 9 - y: the cell (0, 9)
// is the first character of the first row. The rows come in by value, so the caller's board stays
// as it was.
std::vector<std::string> With(std::vector<std::string> rows, std::initializer_list<std::tuple<int, int, char>> cells) {
    for (auto [x, y, c] : cells) rows[static_cast<std::size_t>(9 - y)][static_cast<std::size_t>(x)] = c;
    return rows;
}
// The last row gets its line break too, so the next scenario command can be appended directly.
std::string Text(const std::vector<std::string>& rows) {
    std::string s;
    for (auto& r : rows) s += r + "\n";
    return s;
}

// The first click selects the square and the second, on another block of it, pops it. Index holds
// x in row and y in col here, so Index(0, 1) is the left block of the upper row.
TEST(Pop, TheCornerSquarePopsTopRowFirstLeftToRightWithRisingPitch) {
    GameFixture f;
    f.SetBoard(With(CheckerRows(), {{0, 0, '4'}, {1, 0, '4'}, {0, 1, '4'}, {1, 1, '4'}}));
    f.Frames(30);
    Recorder rec(f.engine);
    f.main->OnClick(0, 0);
    f.main->OnClick(1, 0);
    EXPECT_FALSE(f.main->userInputEnabled);
    // Listed bottom row first, against the expected order: if the whole square vanished in one
    // frame, the recorded order would come out wrong and the test would fail.
    const Index square[] = {Index(0, 0), Index(1, 0), Index(0, 1), Index(1, 1)};
    std::vector<Index> order;
    for (int frame = 0; frame < 20 && order.size() < 4; ++frame) {
        f.Frames(1);
        // A cell is noted at the first frame it is found empty, and once. Sampling ends with the
        // fourth cell, so blocks falling into the square later cannot disturb the order.
        for (Index c : square)
            if (!f.main->BlockAt(c.row, c.col) && std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    }
    EXPECT_EQ(order, (std::vector<Index>{Index(0, 1), Index(1, 1), Index(0, 0), Index(1, 0)}));
    f.Frames(120);
    std::vector<std::string> pitches, numbers;
    // The board has ended: the bonus's own pops come later.
    const long bonus = rec.All("routine-start", "calculateBonusScore").at(0).frame;
    for (auto& e : rec.All("sound", "\"Bubble pop\""))
        if (e.frame <= bonus) pitches.push_back(Pitch(e.detail));
    // Unlike the pitches, these are not cut off at the bonus, so the exact list below also demands
    // that no other score number appears in the recorded frames.
    for (auto& e : rec.All("text", "\"Score Fx\"")) numbers.push_back(Quoted2(e.detail));
    EXPECT_EQ(pitches, (std::vector<std::string>{"1", "1.1", "1.2", "1.3"}));
    EXPECT_EQ(numbers, (std::vector<std::string>{"5", "15", "25", "35"}));
    ASSERT_EQ(rec.All("text", "\"Score Big Fx\"").size(), 1u);
    EXPECT_EQ(Quoted2(rec.All("text", "\"Score Big Fx\"")[0].detail), "80");
    // 5 + 15 + 25 + 35 = 80, the same as 5 * 4 * 4; the bonus must have added nothing to it.
    EXPECT_EQ(f.main->score, 80);
    EXPECT_TRUE(f.main->userInputEnabled);
}

// The block at index i is worth 10 * i + 5, and these sum to 5 * n * n for a group of n: 20 for a
// pair, 45 for three, 2000 for twenty, 4500 for thirty.
TEST(Pop, GroupsScoreFiveTimesTheirSizeSquared) {
    struct Case { const char* name; std::vector<std::tuple<int, int, char>> cells; int n; };
    std::vector<Case> cases = {{"pair", {{0, 9, '4'}, {1, 9, '4'}}, 2}, {"three", {{0, 9, '4'}, {1, 9, '4'}, {2, 9, '4'}}, 3}};
    std::vector<std::tuple<int, int, char>> twenty, thirty;
    for (int x = 0; x < 10; ++x)
        for (int y = 7; y < 10; ++y) {
            // Two full rows of ten make the group of twenty, a third row below them the group of
            // thirty.
            if (y >= 8) twenty.emplace_back(x, y, '4');
            thirty.emplace_back(x, y, '4');
        }
    cases.push_back({"twenty", twenty, 20});
    cases.push_back({"thirty", thirty, 30});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = CheckerRows();
        for (auto [x, y, d] : c.cells) rows[static_cast<std::size_t>(9 - y)][static_cast<std::size_t>(x)] = d;
        RunResult t = RunTrace("mode OneStage\nboard\n" + Text(rows) + "scene 1\nwait 2\ntap 0 9\ntap 0 9\nwait 5\ndump state\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        auto pops = t.All("sound", "\"Bubble pop\"");
        // At least n and not exactly n, as pops after the group's own may be in the trace as well.
        // The assertion also guards the indexing in the loop below.
        ASSERT_GE(pops.size(), static_cast<std::size_t>(c.n));
        std::vector<std::string> numbers;
        for (auto& l : t.All("text", "\"Score Fx\"")) numbers.push_back(Quoted2(l.detail));
        ASSERT_GE(numbers.size(), static_cast<std::size_t>(c.n));
        for (int i = 0; i < c.n; ++i) {
            EXPECT_EQ(numbers[static_cast<std::size_t>(i)], std::to_string(10 * i + 5)) << i;
            char want[16];
            // %g drops trailing zeros and rounding noise, which gives the logged form: 1 for the
            // first block, 2 for the eleventh, 3.9 for the thirtieth.
            std::snprintf(want, sizeof want, "%g", 1 + 0.1 * i);
            EXPECT_EQ(Pitch(pops[static_cast<std::size_t>(i)].detail), want) << i;
        }
        EXPECT_EQ(Quoted2(t.First("text", "\"Score Big Fx\"").detail), std::to_string(5 * c.n * c.n));
        // What is left is more than ten lone blocks: the board ends without a bonus.
        EXPECT_EQ(t.State("score"), std::to_string(5 * c.n * c.n));
        // The achievement is logged once for twenty and thirty blocks and not at all for two and
        // three, and no later than the frame in which the bonus routine starts.
        const std::string megashot = "OpenAchievement:" + Main::ACHIEVEMENT_MEGASHOT_ID;
        EXPECT_EQ(t.Count("log", megashot), c.n >= 20 ? 1u : 0u);
        if (c.n >= 20) {
            EXPECT_LE(t.First("log", megashot).frame, t.First("routine-start", "calculateBonusScore").frame);
        }
    }
}

TEST(Pop, OnlyBlocksThatFallWaitAndSoundTheLanding) {
    // A pair at the top of column 0 leaves nothing to fall; a pair at its bottom drops eight blocks.
    // Either way the board is finished afterwards, so the bonus starts right after the pop's last step.
    struct Case { const char* name; int y0; std::size_t landings; long delay; } cases[] = {
        {"top", 8, 0, 1},
        {"bottom", 0, 1, 1 + 18},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = With(CheckerRows(), {{0, c.y0, '4'}, {0, c.y0 + 1, '4'}});
        RunResult t = RunTrace("mode OneStage\nboard\n" + Text(rows) + "scene 1\nwait 2\ntap 0 " + std::to_string(c.y0) +
                           "\ntap 0 " + std::to_string(c.y0) + "\nwait 1\ndump board\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        // The lay-in makes the same landing sound as a fall, so landings count from the first
        // click on.
        long tapped = t.First("sound", "\"Bubble click\"").frame;
        std::size_t landings = 0;
        for (auto& l : t.All("sound", "\"Bubble hit ground\""))
            if (l.frame > tapped) ++landings;
        EXPECT_EQ(landings, c.landings);
        // The last score number marks the last block popped; the delays in the table are frames
        // counted from here. At 60 frames a second the 18 for the falling case are 0.3 s.
        long lastNumber = t.Last("text", "\"Score Fx\"").frame;
        long bonus = t.First("routine-start", "calculateBonusScore").frame;
        ASSERT_NE(bonus, -1);
        EXPECT_EQ(bonus - lastNumber, c.delay);
        if (c.landings) {
            EXPECT_EQ(t.Last("sound", "\"Bubble hit ground\"").frame, lastNumber + 1 + 6) << "0.1 s after the fall starts";
        }
        // Column 0 keeps its old order, packed from the bottom.
        auto board = t.Board();
        // With the pair at the bottom, cell y now holds what stood at y + 2; with the pair at the
        // top, nothing below it has moved. Both ways cells 8 and 9 end up empty, the first two
        // rows of the dump.
        for (int y = 0; y < 8; ++y) {
            int from = c.y0 == 0 ? y + 2 : y;
            EXPECT_EQ(board[static_cast<std::size_t>(9 - y)][0], rows[static_cast<std::size_t>(9 - from)][0]) << y;
        }
        EXPECT_EQ(board[0][0], '.');
        EXPECT_EQ(board[1][0], '.');
    }
}

// Taking one column out of a checkerboard brings two like columns together, so new pairs form and
// play goes on. Taking out two neighbours, or the last column, leaves the pattern unbroken and the
// board ends. A wait of -1 stands for no bonus.
TEST(Pop, EmptiedColumnsCloseToTheLeft) {
    struct Case { const char* name; std::vector<int> emptied; long wait; } cases[] = {
        {"column 3", {3}, -1},  // the board goes on; no bonus to time
        {"columns 3 and 4", {3, 4}, 30},
        {"the last column", {9}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture f;
        auto rows = CheckerRows();
        for (int x : c.emptied)
            for (int y = 0; y < 10; ++y) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '4';
        f.SetBoard(rows);
        f.Frames(30);  // the lay-in's last landing sounds
        Recorder rec(f.engine);
        f.main->OnClick(c.emptied[0], 0);
        f.main->OnClick(c.emptied[0], 0);
        long enabled = -1;
        // Finds the first frame in which input is back, the moment the bonus delay is measured
        // from. The limit of 200 frames turns a pop that does not finish into a failure instead of
        // a hang.
        for (int i = 0; i < 200 && enabled < 0; ++i) {
            f.Frames(1);
            if (f.main->userInputEnabled) enabled = static_cast<long>(f.engine.frameCount());
        }
        ASSERT_NE(enabled, -1);
        f.Frames(32);  // the slide takes 0.5 s; a bonus would take 1 s more to touch a block
        // The expected board is the starting one with the emptied columns cut from each row and
        // dots added on the right: without columns 3 and 4, eight characters are kept and two dots
        // follow.
        std::vector<std::string> expected = CheckerRows();
        for (auto& r : expected) {
            std::string kept;
            for (int x = 0; x < 10; ++x)
                if (std::find(c.emptied.begin(), c.emptied.end(), x) == c.emptied.end()) kept += r[static_cast<std::size_t>(x)];
            r = kept + std::string(10 - kept.size(), '.');
        }
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                char want = expected[static_cast<std::size_t>(9 - y)][static_cast<std::size_t>(x)];
                Block* b = f.main->BlockAt(x, y);
                if (want == '.') {
                    EXPECT_EQ(b, nullptr) << x << "," << y;
                    continue;
                }
                ASSERT_NE(b, nullptr) << x << "," << y;
                EXPECT_EQ(b->colorType, want - '0') << x << "," << y;
                // The grid may already name the new cell while the block is still sliding, so the
                // drawn position is compared as well.
                EXPECT_EQ(b->gameObject()->position(), Main::CellPosition(x, y, 80)) << "slid to its cell " << x << "," << y;
            }
        auto bonus = rec.All("routine-start", "calculateBonusScore");
        if (c.wait < 0) {
            EXPECT_TRUE(bonus.empty());
        } else {
            ASSERT_EQ(bonus.size(), 1u);
            EXPECT_EQ(bonus[0].frame - enabled, c.wait) << "0.5 s wait only when a column moved";
        }
        EXPECT_TRUE(rec.All("sound", "\"Bubble hit ground\"").empty()) << "whole columns leave nothing to fall";
    }
}

TEST(Pop, MoveModeCountsDownEmphasisesTheLastFiveAndEndsAtZero) {
    // A yellow pair at the top of columns 0 and 1 is popped forty times; each refill brings it back.
    auto rows = With(CheckerRows(), {{0, 9, '4'}, {1, 9, '4'}});
    std::string s = "mode Move\nboard\n" + Text(rows) + "scene 1\nwait 5\ndump object Mode Number\n";
    // Each round supplies two yellows for the refill, pops the pair and dumps the counter and
    // state 5 frames later. The further 30 frames let the board settle before the next tap.
    for (int k = 0; k < 40; ++k) s += "colors 44\ntap 0 9\ntap 0 9\nframes 5\ndump object Mode Number\ndump state\nframes 30\n";
    s += "wait 1\ndump state\n";
    RunResult t = RunTrace(s);
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto objects = t.All("object", "\"Mode Number\"");
    // One dump before the first pop and one after each of the forty.
    ASSERT_EQ(objects.size(), 41u);
    // Keeps the x and y text of the counter before any move, the place it must hold until the last
    // five moves.
    const std::string rest = objects[0].detail.substr(objects[0].detail.find(" x="), objects[0].detail.find(" z=") - objects[0].detail.find(" x="));
    for (int k = 0; k < 40; ++k) {
        // The first pop leaves 39. The emphasis begins at k = 34 with 5 left and lasts to k = 39
        // with 0 left.
        const int left = 39 - k;
        const std::string& d = objects[static_cast<std::size_t>(k + 1)].detail;
        SCOPED_TRACE("moves left " + std::to_string(left) + ": " + d);
        EXPECT_NE(d.find("text=\"" + std::to_string(left) + "\""), std::string::npos);
        EXPECT_EQ(t.State("moves", k), std::to_string(left));
        EXPECT_EQ(t.State("blocks", k), "100") << "refilled";
        if (left <= 5) {
            EXPECT_NE(d.find(" x=320 y=240 "), std::string::npos);
            EXPECT_NE(d.find(" scale=10,10,10"), std::string::npos);
        } else {
            EXPECT_NE(d.find(rest + " z="), std::string::npos);
            EXPECT_NE(d.find(" scale=1,1,1"), std::string::npos);
        }
    }
    EXPECT_EQ(t.Count("text", "\"Mode Number\" \"39\""), 1u);
    ASSERT_EQ(t.Count("routine-start", "\"MoveGameFinished\""), 1u);
    // It starts in the frame of the last pop's mode step, the frame of the last dump of the counter.
    EXPECT_EQ(t.First("routine-start", "\"MoveGameFinished\"").frame, objects.back().frame);
    EXPECT_EQ(t.State("finished"), "True");
    // Forty pairs and no more: ending the game pops no further blocks in the second that follows.
    EXPECT_EQ(t.Count("sound", "\"Bubble pop\""), 80u);
}

TEST(Pop, TimedBoardsAreFullAgainAfterEveryPopWithFadingNewBlocks) {
    GameFixture f(GameMode::Timed);
    f.SetBoard(With(CheckerRows(), {{0, 9, '4'}, {1, 9, '4'}, {5, 0, '4'}, {5, 1, '4'}, {5, 2, '4'}}));
    ASSERT_TRUE(f.main->timedGameStarted);
    // The pair at the top of column 0 has nothing above it to fall, while the three at the bottom
    // of column 5 bring seven blocks down first, so both ways of refilling are covered.
    for (Index tap : {Index(0, 9), Index(5, 0)}) {
        f.main->OnClick(tap.row, tap.col);
        f.main->OnClick(tap.row, tap.col);
        int frames = 0;
        while (f.main->popRunning() && frames < 100) f.Frames(1), ++frames;
        // Wait for the refill: every cell holds a block again.
        auto full = [&] {
            for (int x = 0; x < 10; ++x)
                for (int y = 0; y < 10; ++y)
                    if (!f.main->BlockAt(x, y)) return false;
            return true;
        };
        for (int i = 0; i < 40 && !full(); ++i) f.Frames(1);
        ASSERT_TRUE(full());
        // The top cell of the tapped column is filled anew in both cases: after the three blocks
        // of column 5 are popped, the new ones take y 7 to 9.
        Block* fresh = f.main->BlockAt(tap.row, 9);
        ASSERT_NE(fresh, nullptr);
        EXPECT_LT(fresh->renderer()->color().a, 0.5f) << "a new block fades in";
        EXPECT_EQ(fresh->gameObject()->position(), Main::CellPosition(tap.row, 9, 80)) << "it appears in place";
        f.Frames(20);
        EXPECT_FLOAT_EQ(fresh->renderer()->color().a, 1.0f);
    }
}

TEST(Pop, ATimedPopStillRunningWhenTheClockRunsOutStillRefills) {
    GameFixture f(GameMode::Timed);
    auto rows = CheckerRows();
    for (int x = 0; x < 10; ++x) rows[0][static_cast<std::size_t>(x)] = rows[1][static_cast<std::size_t>(x)] = '4';
    f.SetBoard(rows);
    // One second is left and twenty blocks are to be popped, so the clock reaches zero while the
    // pop is under way; 70 frames are a little more than that second.
    f.main->remainTime = 1;
    f.main->OnClick(0, 9);
    f.main->OnClick(0, 9);
    f.Frames(70);
    ASSERT_TRUE(f.main->_finished) << "the clock ran out during the pop";
    ASSERT_EQ(f.main->remainTime, 0);
    for (int i = 0; i < 30 && f.main->popRunning(); ++i) f.Frames(1);
    f.Frames(2);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) EXPECT_NE(f.main->BlockAt(x, y), nullptr) << x << "," << y;
}

TEST(Pop, BlocksThatJoinTheSelectedGroupByARefillArePoppedWithIt) {
    // Column 0 all yellow; a yellow pair at the bottom of column 9. Popping column 0 slides
    // everything left; while the columns slide the pair (now column 8) is selected, and the
    // refill of column 9 then puts a yellow beside it.
    GameFixture f(GameMode::Timed);
    auto rows = With(CheckerRows(), {{9, 0, '4'}, {9, 1, '4'}});
    for (int y = 0; y < 10; ++y) rows[static_cast<std::size_t>(y)][0] = '4';
    f.SetBoard(rows);
    Recorder rec(f.engine);
    f.main->OnClick(0, 0);
    f.main->OnClick(0, 0);
    // Stops at the first frame that takes input again, which comes before the refill; the next
    // assertion makes sure column 9 is still empty then.
    for (int i = 0; i < 100 && !f.main->userInputEnabled; ++i) f.Frames(1);
    ASSERT_TRUE(f.main->userInputEnabled);
    ASSERT_EQ(f.main->BlockAt(9, 0), nullptr) << "column 9 waits for its refill";
    f.main->OnClick(8, 0);
    ASSERT_EQ(f.main->BlockAt(8, 1)->state(), Block::StateType::STATE_SELECTED);
    // The new column is filled from the bottom, so the 4 lands at (9, 0) beside the selected pair.
    // The 0s and 1s above it keep any other yellow from joining the group.
    f.engine.random().QueueInts({4, 0, 1, 0, 1, 0, 1, 0, 1, 0});
    f.Frames(35);
    ASSERT_NE(f.main->BlockAt(9, 0), nullptr);
    ASSERT_EQ(f.main->BlockAt(9, 0)->colorType, 4);
    EXPECT_EQ(f.main->BlockAt(9, 0)->state(), Block::StateType::STATE_NORMAL) << "new blocks start unselected";
    const std::size_t popsBefore = rec.All("sound", "\"Bubble pop\"").size();
    // The two fields are added so that the check does not depend on how the points are split
    // between them at this frame.
    const int scoreBefore = f.main->score + f.main->_increaseScore;
    // One click is enough, as the pair is already selected.
    f.main->OnClick(8, 0);
    f.Frames(120);
    EXPECT_EQ(rec.All("sound", "\"Bubble pop\"").size() - popsBefore, 3u);
    // Three blocks give 5 + 15 + 25 = 45; the pair without the newcomer would give 20.
    EXPECT_EQ(f.main->score + f.main->_increaseScore - scoreBefore, 45);
}

}  // namespace
}  // namespace tf::test
