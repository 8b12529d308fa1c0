// Selecting groups with taps: a first tap marks a group, a tap on the marked group
// pops it, and taps that arrive at the wrong time or place are ignored silently.
#include <gtest/gtest.h>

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

// Sets cells of a board text (rows top first, '\n' after each) to other digits.
std::string WithCells(std::string rows, std::initializer_list<std::tuple<int, int, char>> cells) {
    for (auto [x, y, c] : cells) rows[static_cast<std::size_t>((9 - y) * 11 + x)] = c;
    return rows;
}

std::string OneStage(const std::string& rows) { return "mode OneStage\nboard\n" + rows + "scene 1\nwait 2\n"; }

// The nth board dump of a trace, top row first.
std::vector<std::string> BoardDump(const Trace& t, std::size_t nth) {
    auto rows = t.All("board-row");
    std::vector<std::string> out;
    for (std::size_t i = nth * 10; i < nth * 10 + 10 && i < rows.size(); ++i)
        out.push_back(rows[i].detail.substr(rows[i].detail.find(' ') + 1));
    return out;
}
// The colour digit of cell (x, y) of the checkerboard, and its selected letter.
char CheckerAt(int x, int y) { return Checkerboard()[static_cast<std::size_t>((9 - y) * 11 + x)]; }
char Selected(char digit) { return static_cast<char>('a' + (digit - '0')); }
char Cell(const std::vector<std::string>& board, int x, int y) {
    return board.at(static_cast<std::size_t>(9 - y)).at(static_cast<std::size_t>(x));
}


TEST(Select, ALoneBlockIsSelectedButASecondTapPopsNothing) {
    RunResult t = RunTrace(OneStage(Checkerboard()) + "tap 4 4\ndump board\ntap 4 4\nwait 1\ndump board\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("sound", "\"Bubble click\""), 1u) << "only the first tap clicks";
    EXPECT_EQ(t.Count("sound", "\"Bubble pop\""), 0u);
    EXPECT_EQ(Cell(BoardDump(t, 0), 4, 4), Selected(CheckerAt(4, 4)));
    auto after = BoardDump(t, 1);
    EXPECT_EQ(Cell(after, 4, 4), Selected(CheckerAt(4, 4))) << "the lone block stays selected";
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if (x != 4 || y != 4) {
                EXPECT_TRUE(Cell(after, x, y) >= '0' && Cell(after, x, y) <= '4') << x << "," << y;
            }
    EXPECT_EQ(t.State("score"), "0");
    EXPECT_EQ(t.State("userInput"), "True");
    EXPECT_EQ(t.State("blocks"), "100");
    EXPECT_EQ(t.Count("routine-start", "calculateBonusScore"), 0u);
}

TEST(Select, ATapElsewhereMovesTheSelectionAndAnyBlockOfTheGroupPopsIt) {
    // A row of three yellows at (2..4, 5) and a yellow pair at (7, 0), (7, 1).
    std::string rows = WithCells(Checkerboard(), {{2, 5, '4'}, {3, 5, '4'}, {4, 5, '4'}, {7, 0, '4'}, {7, 1, '4'}});
    RunResult t = RunTrace(OneStage(rows) + "tap 2 5\ndump board\ntap 7 0\ndump board\ntap 7 1\nwait 2\ndump board\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto first = BoardDump(t, 0), second = BoardDump(t, 1);
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(Cell(first, x, 5), 'e') << x;
    EXPECT_EQ(Cell(first, 7, 0), '4');
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(Cell(second, x, 5), '4') << "the old selection is cleared";
    EXPECT_EQ(Cell(second, 7, 0), 'e');
    EXPECT_EQ(Cell(second, 7, 1), 'e');
    EXPECT_EQ(t.Count("sound", "\"Bubble click\""), 2u);
    EXPECT_EQ(t.Count("sound", "\"Bubble pop\""), 2u) << "the pair is popped from its upper block";
    EXPECT_EQ(t.State("score"), "20");
    EXPECT_EQ(t.State("blocks"), "98");
    auto last = BoardDump(t, 2);
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(Cell(last, x, 5), '4') << "the row of three is untouched";
}

TEST(Select, BlocksTouchingOnlyAtACornerAreSelectedApart) {
    std::string rows = WithCells(Checkerboard(), {{3, 3, '4'}, {4, 4, '4'}});
    RunResult t = RunTrace(OneStage(rows) + "tap 3 3\ndump board\ntap 4 4\ndump board\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto first = BoardDump(t, 0), second = BoardDump(t, 1);
    EXPECT_EQ(Cell(first, 3, 3), 'e');
    EXPECT_EQ(Cell(first, 4, 4), '4');
    // The second tap is a new selection, not a pop of a group of two.
    EXPECT_EQ(Cell(second, 3, 3), '4');
    EXPECT_EQ(Cell(second, 4, 4), 'e');
    EXPECT_EQ(t.Count("sound", "\"Bubble pop\""), 0u);
    EXPECT_EQ(t.Count("sound", "\"Bubble click\""), 2u);
}

TEST(Select, TapsOnEmptyCellsOrOffTheBoardDoNothing) {
    GameFixture f;
    // A pair of yellows at (0, 0), (1, 0); cell (5, 5) is empty.
    std::vector<std::string> rows = {"0101010101", "1010101010", "0101010101", "1010101010", "01010.0101",
                                     "1010101010", "0101010101", "1010101010", "0101010101", "4410101010"};
    f.SetBoard(rows);
    f.Frames(30);  // the lay-in's last landing sounds
    f.main->OnClick(0, 0);
    ASSERT_EQ(f.main->BlockAt(1, 0)->state(), Block::StateType::STATE_SELECTED);
    struct Case { int x, y; } cases[] = {{5, 5}, {-1, 0}, {0, -1}, {10, 0}, {0, 10}, {-1, -1}, {10, 10}, {50, 3}};
    for (auto c : cases) {
        Recorder rec(f.engine);
        f.main->OnClick(c.x, c.y);
        f.Frames(3);
        EXPECT_EQ(rec.Count("sound"), 0u) << c.x << "," << c.y;
        EXPECT_EQ(f.main->BlockAt(0, 0)->state(), Block::StateType::STATE_SELECTED) << c.x << "," << c.y;
        EXPECT_EQ(f.main->BlockAt(1, 0)->state(), Block::StateType::STATE_SELECTED) << c.x << "," << c.y;
        EXPECT_TRUE(f.main->userInputEnabled);
    }
}

TEST(Select, TapsAreRefusedWhileAPopupIsOpen) {
    GameFixture f;
    f.SetBoard({"0101010101", "1010101010", "0101010101", "1010101010", "0101010101", "1010101010", "0101010101",
                "1010101010", "0101010101", "4410101010"});
    f.main->OnPauseButton();
    f.Frames(2);
    ASSERT_TRUE(PopupManager::instance && PopupManager::instance->isPopuped());
    Recorder rec(f.engine);
    f.main->OnClick(0, 0);
    f.Frames(2);
    EXPECT_EQ(rec.Count("sound"), 0u);
    EXPECT_EQ(f.main->BlockAt(0, 0)->state(), Block::StateType::STATE_NORMAL);
    // The same tap after the popup is closed selects.
    PopupManager::instance->closeCurrentPopup();
    f.Frames(60);
    ASSERT_FALSE(PopupManager::instance->isPopuped());
    f.main->OnClick(0, 0);
    EXPECT_EQ(f.main->BlockAt(0, 0)->state(), Block::StateType::STATE_SELECTED);
    EXPECT_EQ(rec.Count("sound", "\"Bubble click\""), 1u);
}

TEST(Select, ATapThroughTheOpenPausePopupDoesNotReachTheBoard) {
    RunResult t = RunTrace(OneStage(Checkerboard()) + "click Pause Button\nwait 0.5\ntap 4 4\ntap 2 2\nwait 0.5\ndump board\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("popup-show", "Pause"), 1u);
    EXPECT_EQ(t.Count("sound", "\"Bubble click\""), 0u);
    EXPECT_EQ(Cell(t.Board(), 4, 4), CheckerAt(4, 4));
    EXPECT_EQ(Cell(t.Board(), 2, 2), CheckerAt(2, 2));
}

TEST(Select, TapsAreRefusedWhileAGroupPops) {
    // A column of four yellows pops over twelve frames; the lone block tapped meanwhile stays unselected.
    std::string rows = WithCells(Checkerboard(), {{0, 6, '4'}, {0, 7, '4'}, {0, 8, '4'}, {0, 9, '4'}});
    RunResult t = RunTrace(OneStage(rows) + "tap 0 9\ntap 0 9\ntap 5 5\nframes 1\ndump state\nwait 0.5\ndump board\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.State("userInput", 0), "False") << "the pop is still running when the third tap lands";
    EXPECT_EQ(t.Count("sound", "\"Bubble click\""), 1u);
    EXPECT_EQ(t.Count("sound", "\"Bubble pop\""), 4u);
    EXPECT_EQ(Cell(t.Board(), 5, 5), CheckerAt(5, 5)) << "the tap during the pop selected nothing";
    EXPECT_EQ(t.State("userInput"), "True");
}

TEST(Select, TapsAreRefusedOnceTheBoardHasEnded) {
    // The pair is the only group: popping it ends the board, and the lone blocks left cannot be selected.
    std::string rows = WithCells(Checkerboard(), {{0, 9, '4'}, {1, 9, '4'}});
    RunResult t = RunTrace(OneStage(rows) + "tap 0 9\ntap 0 9\nwait 0.3\ndump state\ntap 4 4\ntap 5 4\nwait 0.5\ndump board\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.State("finished", 0), "True");
    EXPECT_EQ(t.Count("sound", "\"Bubble click\""), 1u);
    EXPECT_EQ(Cell(t.Board(), 4, 4), CheckerAt(4, 4));
    EXPECT_EQ(Cell(t.Board(), 5, 4), CheckerAt(5, 4));
}

}  // namespace
}  // namespace tf::test
