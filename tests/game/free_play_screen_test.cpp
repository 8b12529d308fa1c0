// The free play screen through the title, as a player reaches it: its board taken
// by taps, undo and redo by key and by button back to the board as laid, the sizes
// and colours, a new board, and no record of any kind written from it.
#include <gtest/gtest.h>

#include "scenario_harness.h"

namespace tf {
namespace {

using test::RunTrace;

// The fixed seed lays the same board in every run, so a tap worked out from the dump of one run
// fits the board of the next.
const std::string kOpen = "seed 5\nscene 0\nwait 2\nclick Free Play Button\nwait 1\n";

// The board field of the n-th `free-play state` line.
std::string BoardOf(const test::RunResult& r, std::size_t n) {
    // n counts from 0. A missing state gives a text naming n, which shows in the failure message
    // instead of a read past the end.
    const auto states = r.All("free-play", "state ");
    if (n >= states.size()) return "(no state " + std::to_string(n) + ")";
    // Cutting from "board=" leaves out the score, moves and undone fields before it, which differ
    // even when two boards are equal.
    return states[n].detail.substr(states[n].detail.find("board="));
}

// Pops the first group of two on the board as the dump shows it.
std::string PopFirstGroup(const std::string& stateLine) {
    // Reads the board to the end of the line, rows parted by '/'. The result is script text for
    // the taps, or an empty string when no two equal blocks touch.
    const std::string rows = stateLine.substr(stateLine.find("board=") + 6);
    std::vector<std::string> top;
    std::size_t from = 0;
    for (std::size_t at; (at = rows.find('/', from)) != std::string::npos; from = at + 1) top.push_back(rows.substr(from, at - from));
    top.push_back(rows.substr(from));
    const int h = static_cast<int>(top.size()), w = static_cast<int>(top[0].size());
    // The dump has its top row first while taps count y from the bottom, so y is turned over: on a
    // board 10 high, y 0 reads row 9 of the dump.
    auto at = [&](int x, int y) { return top[static_cast<std::size_t>(h - 1 - y)][static_cast<std::size_t>(x)]; };
    // Looking only right and up is enough, since any touching pair is met from its left or lower
    // block.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (at(x, y) != '.' && ((x + 1 < w && at(x + 1, y) == at(x, y)) || (y + 1 < h && at(x, y + 1) == at(x, y)))) {
                // Two taps on the same cell, the first to select the group and the second to pop
                // it.
                const std::string cell = std::to_string(x) + " " + std::to_string(y);
                return "tap " + cell + "\nwait 0.2\ntap " + cell + "\nwait 0.2\n";
            }
    return "";
}

TEST(FreePlayScreen, TapsPopAndUndoAndRedoByKeyAndButtonGoBackToTheBoardAsLaid) {
    // This run only reads the board as laid, to find a group to tap; the run below starts over
    // from the same seed and plays it.
    const test::RunResult first = RunTrace(kOpen + "dump free\n");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    const std::string laid = first.All("free-play", "state ")[0].detail;
    const std::string pop = PopFirstGroup(laid);
    ASSERT_FALSE(pop.empty());
    // The numbers beside the script are the indexes of its dumps: 0 as laid, 1 popped, then even
    // ones after an undo and odd ones after a redo.
    const test::RunResult r = RunTrace(kOpen + "dump free\n" + pop + "dump free\n" +  // 0, 1
                                       "key u\nwait 0.2\ndump free\n" +               // 2: back to the laying
                                       "key r\nwait 0.2\ndump free\n" +               // 3: popped again
                                       "key ctrl+z\nwait 0.2\ndump free\n" +          // 4
                                       "key ctrl+shift+z\nwait 0.2\ndump free\n" +    // 5
                                       "click Undo Button\nwait 0.2\ndump free\n" +   // 6
                                       "click Redo Button\nwait 0.2\ndump free\n");    // 7
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    // A redo is logged as "redo", not as another "pop", so the whole run has just one.
    EXPECT_EQ(r.All("free-play", "pop ").size(), 1u);
    EXPECT_FALSE(r.All("text", " blocks \u00b7 +").empty()) << "a picked group says what it is worth";
    EXPECT_NE(BoardOf(r, 1), BoardOf(r, 0));
    for (std::size_t undone : {2u, 4u, 6u}) {
        EXPECT_EQ(BoardOf(r, undone), BoardOf(r, 0)) << undone;
        // The board alone is not enough: the score and move count must be back at 0 too, with the
        // one move kept for redo.
        EXPECT_NE(r.All("free-play", "state ")[undone].detail.find("score=0 moves=0 undone=1"), std::string::npos);
    }
    for (std::size_t redone : {3u, 5u, 7u}) EXPECT_EQ(BoardOf(r, redone), BoardOf(r, 1)) << redone;
    // One line for each way to ask: the plain key, the Ctrl key and the button.
    EXPECT_EQ(r.All("free-play", "undo 0 0").size(), 3u);
    EXPECT_EQ(r.All("free-play", "redo 1 ").size(), 3u);
    // Undo with nothing left to undo does nothing, and says nothing.
    const test::RunResult none = RunTrace(kOpen + "key u\nkey ctrl+z\nkey r\nwait 0.2\ndump free\n");
    EXPECT_TRUE(none.All("free-play", "undo ").empty());
    EXPECT_TRUE(none.All("free-play", "redo ").empty());
}

TEST(FreePlayScreen, SizesColoursAndNewBoards) {
    std::string more;
    // Eight clicks from a width of 25 would give 33, more than the limit of 30 that the fourth
    // state checks.
    for (int i = 0; i < 8; ++i) more += "click Width More\nwait 0.1\n";
    const test::RunResult r = RunTrace(kOpen + "click Size 15 \u00d7 10\nwait 0.2\ndump free\n" +
                                       "click Colours 2\nwait 0.2\ndump free\n" + "click Size 20 \u00d7 15\nwait 0.2\n" +
                                       "click Size Custom\nwait 0.2\ndump free\n" + more + "click Height Less\nwait 0.2\ndump free\n" +
                                       "key f2\nwait 0.2\nkey ctrl+n\nwait 0.2\nclick New Board Button\nwait 0.2\ndump free\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto states = r.All("free-play", "state ");
    ASSERT_EQ(states.size(), 5u);
    EXPECT_NE(states[0].detail.find("size=15x10 colours=5"), std::string::npos) << states[0].detail;
    EXPECT_NE(states[1].detail.find("size=15x10 colours=2"), std::string::npos) << states[1].detail;
    // Picking Custom sets 25 x 20 here, and the two colours chosen earlier stay.
    EXPECT_NE(states[2].detail.find("size=25x20 colours=2"), std::string::npos) << states[2].detail;
    // The width stops at 30.
    EXPECT_NE(states[3].detail.find("size=30x19 colours=2"), std::string::npos) << states[3].detail;
    EXPECT_NE(states[4].detail.find("size=30x19 colours=2 score=0 moves=0"), std::string::npos) << states[4].detail;
    EXPECT_NE(BoardOf(r, 4), BoardOf(r, 3)) << "a new board is drawn";
    // The log line carries the size and colour count, so only boards laid after the height went
    // from 20 to 19 are counted.
    EXPECT_EQ(r.All("free-play", "new 30 19 2").size(), 4u) << "Height Less, F2, Ctrl+N and the New button";
}

TEST(FreePlayScreen, WritesNoRecordAndShowsNoAdvert) {
    const test::RunResult first = RunTrace(kOpen + "dump free\n");
    const std::string pop = PopFirstGroup(first.All("free-play", "state ")[0].detail);
    // All three pairs of taps go to the same cell. Only the first is sure to pop, as the board
    // changes under the later ones, so the check below asks for at least one pop.
    const std::string script = kOpen + pop + pop + pop + "key u\nwait 0.2\nkey r\nwait 0.2\nclick New Board Button\nwait 1\n" +
                               "dump stats Classic\ndump stats Timed\ndump stats Move\ndump stats OneStage\n";
    const test::RunResult played = RunTrace(script);
    ASSERT_EQ(played.exitCode, 0) << played.errors;
    ASSERT_GE(played.All("free-play", "pop ").size(), 1u);
    // Lines up to the frame that shows the screen belong to the start and the title, which may
    // write to the store; only later ones are held to the rule.
    const long opened = played.First("popup-show", "Free Play Screen").frame;
    for (const test::TraceLine& l : played.lines) {
        if (l.frame <= opened) continue;
        EXPECT_NE(l.kind, "store-set") << l.detail;
        EXPECT_NE(l.kind, "store-save") << l.detail;
        EXPECT_NE(l.kind, "sdk") << l.detail;
    }
    // The stats of the four other modes are dumped at the end, and none may have counted the free
    // game as played.
    for (const test::TraceLine& l : played.All("stats")) EXPECT_NE(l.detail.find("played=0"), std::string::npos) << l.detail;
}

}  // namespace
}  // namespace tf
