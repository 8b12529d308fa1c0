// The grid: neighbours, cell positions, random templates, groups and the board-end test.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "game_fixture.h"

namespace tf::test {
namespace {

// Checks the grid rules as Main applies them to live Block objects. Neighbours, cell positions,
// scores and targets come from static calls, while the other tests build a GameFixture. Most of
// those lay out a board from ten text rows, top row first, and then ask Main for the group at a
// cell or whether the board is finished. Cells are given as x from the left and y from the bottom.
TEST(Board, NeighboursAreLeftUpRightDownWithoutBounds) {
    auto n = Main::GetNeighbours(Index(0, 0));
    EXPECT_EQ(n[0], Index(-1, 0));
    EXPECT_EQ(n[1], Index(0, 1));
    EXPECT_EQ(n[2], Index(1, 0));
    EXPECT_EQ(n[3], Index(0, -1));
}

TEST(Board, CellsMapToTheLowerLeftCornerOfTheirSquare) {
    // Cells are 64 units wide and the grid starts at -320, so x = 3 gives -320 + 3 * 64 = -128 and
    // y = 7 gives 128. The z argument passes straight through.
    struct Case { int x, y; float wx, wy; } cases[] = {{0, 0, -320, -320}, {9, 9, 256, 256}, {5, 5, 0, 0}, {3, 7, -128, 128}};
    for (auto c : cases) {
        Vec3 p = Main::CellPosition(c.x, c.y, 80);
        EXPECT_EQ(p, Vec3(c.wx, c.wy, 80)) << c.x << "," << c.y;
    }
}

TEST(Board, RandomBlocksAreUniformOverTheFiveTemplates) {
    GameFixture f;
    // The order matters: a template's place here must equal its colorType, from 0 for block_blue
    // to 4 for block_yellow, as the last loop checks.
    GameObject* templates[] = {f.main->block_blue, f.main->block_green, f.main->block_purple, f.main->block_red,
                               f.main->block_yellow};
    int counts[5] = {};
    const int draws = 50000;
    for (int i = 0; i < draws; ++i) {
        GameObject* t = f.main->GetRandomBlock();
        // Stays -1 for an unknown object, so the assertion ends the test before counts is indexed
        // with it.
        int k = -1;
        for (int j = 0; j < 5; ++j)
            if (t == templates[j]) k = j;
        ASSERT_GE(k, 0) << "never anything but the five templates";
        ++counts[k];
    }
    double chi = 0, expected = draws / 5.0;
    // With 10000 expected per template, a count that is off by 100 adds 100 * 100 / 10000 = 1 to
    // the sum.
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi, 13.28) << "chi-square with 4 degrees of freedom at p = 0.01";
    // Each template carries its own colour number.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(templates[j]->GetComponent<Block>()->colorType, j);
}

std::vector<Index> Group(GameFixture& f, int x, int y) { return f.main->GetAdjacentBlocks(x, y); }

// A 0/1 checkerboard (no groups) with some cells set to other colours.
std::vector<std::string> Checker(std::initializer_list<std::tuple<int, int, char>> cells) {
    std::vector<std::string> rows(10, std::string(10, '0'));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) rows[static_cast<std::size_t>(9 - y)][static_cast<std::size_t>(x)] = (x + y) % 2 ? '1' : '0';
    // Rows run from the top and y from the bottom, hence 9 - y: cell (2, 2) is rows[7][2].
    for (auto [x, y, c] : cells) rows[static_cast<std::size_t>(9 - y)][static_cast<std::size_t>(x)] = c;
    return rows;
}

TEST(Board, LShapedGroupIsFoundFromItsCorner) {
    GameFixture f;
    f.SetBoard(Checker({{2, 2, '4'}, {3, 2, '4'}, {3, 3, '4'}}));
    EXPECT_EQ(Group(f, 2, 2), (std::vector<Index>{Index(2, 2), Index(3, 2), Index(3, 3)}));
    EXPECT_EQ(Group(f, 3, 3), (std::vector<Index>{Index(3, 3), Index(3, 2), Index(2, 2)}));
}

TEST(Board, PlusShapedGroupIsExactlyCentreThenLeftUpRightDown) {
    GameFixture f;
    f.SetBoard(Checker({{5, 5, '4'}, {4, 5, '4'}, {5, 6, '4'}, {6, 5, '4'}, {5, 4, '4'}}));
    EXPECT_EQ(Group(f, 5, 5), (std::vector<Index>{Index(5, 5), Index(4, 5), Index(5, 6), Index(6, 5), Index(5, 4)}));
}

TEST(Board, CornerTouchingBlocksAreTwoGroups) {
    GameFixture f;
    f.SetBoard({"..........",
                "..........",
                "..........",
                "..........",
                "..........",
                "..........",
                "..........",
                "..........",
                ".2........",
                "2........."});
    // The tapped cell belongs to its own group, so a block with no match gives 1, not 0.
    EXPECT_EQ(Group(f, 0, 0).size(), 1u);
    EXPECT_EQ(Group(f, 1, 1).size(), 1u);
    EXPECT_TRUE(f.main->CheckStageFinished());
}

TEST(Board, BoardEndTest) {
    struct Case { const char* name; std::vector<std::string> rows; bool finished; } cases[] = {
        {"empty", std::vector<std::string>(10, ".........."), true},
        {"one pair left", {"..........", "..........", "..........", "..........", "..........",
                           "..........", "..........", "..........", "..........", "11........"}, false},
        {"singles of one colour apart", {"..........", "..........", "..........", "..........", "..........",
                                          "..........", "..........", "..........", "..........", "1.1.1....."}, true},
        {"checkerboard", {"0101010101", "1010101010", "0101010101", "1010101010", "0101010101",
                          "1010101010", "0101010101", "1010101010", "0101010101", "1010101010"}, true},
        {"vertical pair", {"..........", "..........", "..........", "..........", "..........",
                           "..........", "..........", "..........", "3.........", "3........."}, false},
    };
    GameFixture f;
    for (auto& c : cases) {
        // One fixture serves all the cases, so SetBoard has to clear the cells marked '.'; a block
        // left over from the pair before would turn "1.1.1" into a group.
        f.SetBoard(c.rows);
        EXPECT_EQ(f.main->CheckStageFinished(), c.finished) << c.name;
    }
}

TEST(Board, ScoresAndTargets) {
    // The score is 5 * n * n, so 3 blocks give 45 and 20 give 2000. Counts of zero or less pay
    // nothing; squaring -3 without that guard would give 45.
    struct Score { int n, points; } scores[] = {{0, 0}, {-3, 0}, {1, 5}, {2, 20}, {3, 45}, {4, 80}, {10, 500}, {20, 2000}, {100, 50000}};
    for (auto s : scores) EXPECT_EQ(Main::ScoreByBlockCount(s.n), s.points) << s.n;
    // Targets rise by 2000 a stage up to stage 4 (7000) and by 3000 after it, so stage 10 needs
    // 7000 + 6 * 3000 = 25000.
    struct Target { int stage, target; } targets[] = {{1, 1000}, {2, 3000}, {3, 5000}, {4, 7000}, {5, 10000}, {6, 13000}, {7, 16000}, {10, 25000}};
    for (auto t : targets) EXPECT_EQ(Main::getTargetScore(t.stage), t.target) << t.stage;
}

TEST(Board, SelectionStateShowsItsSprite) {
    GameFixture f;
    f.SetBoard(std::vector<std::string>(10, "0000000000"));
    Block* b = f.main->BlockAt(0, 0);
    b->set_state(Block::StateType::STATE_SELECTED);
    EXPECT_EQ(b->renderer()->sprite(), b->selectedSprite);
    b->set_state(Block::StateType::STATE_NORMAL);
    EXPECT_EQ(b->renderer()->sprite(), b->normalSprite);
    // If both sprites were the same, the two checks above would pass without any switch.
    EXPECT_NE(b->selectedSprite, b->normalSprite);
}

}  // namespace
}  // namespace tf::test
