// The pure board model: group order, pop order, falling, closing columns, the
// board end, and the moves each rule reports.
#include <gtest/gtest.h>

#include <random>

#include "rules/board.h"

namespace tf {
namespace {

// Rows top first; '.' is empty. Ten rows of ten unless a test says otherwise.
Board B(std::vector<std::string> rows) { return Board::FromRows(rows); }

// A 0/1 checkerboard (no group anywhere) with some cells painted over.
Board Checker(std::initializer_list<std::tuple<int, int, int>> cells) {
    // Side neighbours differ by one in x + y, so they never share a colour. Cells painted over
    // should use 2 or more: a painted 0 or 1 would match the neighbours around it and form a group
    // nobody meant.
    Board b(10, 10);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) b.set(x, y, (x + y) % 2);
    for (auto [x, y, c] : cells) b.set(x, y, c);
    return b;
}

// The vectors are compared in order, so this fixes the visiting order and not just the members.
// From (3, 3) the L finds (3, 2) below it first and reaches (2, 2) only through that cell. A lone
// block is a group of one; an empty or off-board cell gives none.
TEST(BoardModel, GroupsAreBreadthFirstFromTheTappedCell) {
    struct Case {
        const char* name;
        Board board;
        Index start;
        std::vector<Index> group;
    } cases[] = {
        {"L from its corner", Checker({{2, 2, 4}, {3, 2, 4}, {3, 3, 4}}), {2, 2}, {{2, 2}, {3, 2}, {3, 3}}},
        {"L from its end", Checker({{2, 2, 4}, {3, 2, 4}, {3, 3, 4}}), {3, 3}, {{3, 3}, {3, 2}, {2, 2}}},
        {"plus from its centre: left, up, right, down",
         Checker({{5, 5, 4}, {4, 5, 4}, {5, 6, 4}, {6, 5, 4}, {5, 4, 4}}), {5, 5}, {{5, 5}, {4, 5}, {5, 6}, {6, 5}, {5, 4}}},
        // Distance two is reached only after all of distance one.
        {"a line from its middle", Checker({{3, 0, 2}, {4, 0, 2}, {5, 0, 2}, {6, 0, 2}, {7, 0, 2}}), {5, 0},
         {{5, 0}, {4, 0}, {6, 0}, {3, 0}, {7, 0}}},
        {"corner touching is two groups", Checker({{0, 0, 3}, {1, 1, 3}}), {0, 0}, {{0, 0}}},
        {"a lone block", Checker({}), {4, 4}, {{4, 4}}},
        {"an empty cell", Board(10, 10), {4, 4}, {}},
        {"off the board", Checker({}), {10, 0}, {}},
    };
    // In an Index, row carries the x coordinate (the column) and col the y (the height from the
    // bottom), which is the argument order of set and Group too.
    for (auto& c : cases) EXPECT_EQ(c.board.Group(c.start.row, c.start.col), c.group) << c.name;
}

// Sorting happens in place: larger y first, then smaller x, so both cells at height 1 come before
// those at height 0.
TEST(BoardModel, AGroupPopsFromItsHighestRowLeftToRight) {
    std::vector<Index> square{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    Board::SortForPopping(square);
    EXPECT_EQ(square, (std::vector<Index>{{0, 1}, {1, 1}, {0, 0}, {1, 0}}));
}

TEST(BoardModel, FallingPacksEachColumnDownInItsOldOrder) {
    // The last string is height 0. Each BoardFall below reads column, old height, new height.
    Board b = B({"1..",
                 ".2.",
                 "3..",
                 "..4",
                 "5.."});
    std::vector<BoardFall> falls = b.Fall();
    // Column 0: 3 (row 2) to row 1, then 1 (row 4) to row 2; column 1: 2 from row 3 to 0;
    // column 2: 4 from row 1 to 0. Column by column, each from the bottom up.
    EXPECT_EQ(falls, (std::vector<BoardFall>{{0, 2, 1}, {0, 4, 2}, {1, 3, 0}, {2, 1, 0}}));
    EXPECT_EQ(b.Rows(), (std::vector<std::string>{"...", "...", "1..", "3..", "524"}));
    EXPECT_TRUE(b.Fall().empty()) << "a packed board does not move";
}

// Each shift is the old column, then the new one. A column moves left by the number of empty
// columns before it: with 3 and 4 empty, column 5 goes to 3. Empty columns at the right end cause
// no shift.
TEST(BoardModel, EmptyColumnsCloseToTheLeft) {
    struct Case {
        const char* name;
        std::string bottom;  // one row; a '.' column is empty
        std::vector<BoardShift> shifts;
        std::string after;
    } cases[] = {
        {"column 3 empty", "012.456789", {{4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}}, "012456789."},
        {"columns 3 and 4 empty", "012..56789", {{5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 7}}, "01256789.."},
        {"empty columns apart", ".1.3......", {{1, 0}, {3, 1}}, "13........"},
        {"only the last column empty", "012345678.", {}, "012345678."},
        {"all empty", "..........", {}, ".........."},
    };
    for (auto& c : cases) {
        Board b = B({c.bottom});
        EXPECT_EQ(b.CloseColumns(), c.shifts) << c.name;
        EXPECT_EQ(b.Rows()[0], c.after) << c.name;
    }
    // A slide moves the whole column, not only its bottom cell.
    Board tall = B({".2",
                    ".1"});
    tall.CloseColumns();
    EXPECT_EQ(tall.Rows(), (std::vector<std::string>{"2.", "1."}));
}

// A board is finished when no two blocks of one colour touch by a side, so touching corners do not
// keep it going and an empty board counts as finished.
TEST(BoardModel, BoardEnd) {
    struct Case {
        const char* name;
        Board board;
        bool finished;
    } cases[] = {
        {"empty", Board(10, 10), true},
        {"checkerboard", Checker({}), true},
        {"a pair side by side", B({"11"}), false},
        {"a pair one above the other", B({"3", "3"}), false},
        {"corner touching only", B({".2", "2."}), true},
        {"same colour apart", B({"1.1.1"}), true},
        {"one pair in the far corner", Checker({{9, 9, 3}, {8, 9, 3}}), false},
    };
    for (auto& c : cases) EXPECT_EQ(c.board.Finished(), c.finished) << c.name;
}

// Popping the four 1s leaves 2 and 3 in column 0, which fall from heights 2 and 3 to 0 and 1.
// Column 1 is now empty, so columns 2 and 3 slide to 1 and 2. Falls come before slides and so name
// the columns as they were before closing. The 2s that end up side by side stay: one call pops one
// group.
TEST(BoardModel, APopReportsWhatItPoppedWhatFellAndWhatSlid) {
    Board b = B({"3...",
                 "2...",
                 "11.4",
                 "1124"});
    BoardPop pop = b.Pop(1, 0);
    EXPECT_EQ(pop.colour, 1);
    EXPECT_EQ(pop.popped, (std::vector<Index>{{0, 1}, {1, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(pop.falls, (std::vector<BoardFall>{{0, 2, 0}, {0, 3, 1}}));
    EXPECT_EQ(pop.shifts, (std::vector<BoardShift>{{2, 1}, {3, 2}}));
    EXPECT_EQ(b.Rows(), (std::vector<std::string>{"....", "....", "3.4.", "224."}));
}

TEST(BoardModel, ALoneBlockCannotBePopped) {
    Board b = Checker({});
    // A full copy, so that any cell changed by the refused pop shows up in the comparison.
    const Board before = b;
    BoardPop pop = b.Pop(3, 3);
    EXPECT_EQ(pop.size(), 0);
    EXPECT_TRUE(pop.falls.empty() && pop.shifts.empty());
    EXPECT_EQ(b, before);
    EXPECT_EQ(Board(10, 10).Pop(0, 0).size(), 0) << "nor an empty cell";
}

TEST(BoardModel, GroupsAndTheLargestWithItsTieBreak) {
    Board b = B({"..33",
                 "1.22",
                 "1022"});
    // Groups come in scan order, column by column from the bottom up, each named by its first cell
    // met. The lone 0 at (1, 0) is left out because it has no partner.
    std::vector<BoardGroup> groups = b.Groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].cell, Index(0, 0));
    EXPECT_EQ(groups[0].size, 2);
    EXPECT_EQ(groups[1].cell, Index(2, 0));
    EXPECT_EQ(groups[1].size, 4);
    EXPECT_EQ(groups[2].cell, Index(2, 2));
    EXPECT_EQ(groups[2].colour, 3);
    EXPECT_EQ(b.LargestGroup().cell, Index(2, 0));

    // All groups competing in a row have equal size, so only the position decides. In the last
    // case the three 0s across the top start in column 0 and beat the three 1s standing in column
    // 1, though those reach down to height 0.
    struct Tie {
        const char* name;
        std::vector<std::string> rows;
        Index chosen;
    } ties[] = {
        {"leftmost column wins", {"0.11", "0..."}, {0, 0}},
        {"then the bottommost row", {"2", "2", "0", "1", "1"}, {0, 0}},
        {"the leftmost column wins over a lower row", {"000", "213", "312", "213"}, {0, 3}},
    };
    for (auto& t : ties) EXPECT_EQ(B(t.rows).LargestGroup().cell, t.chosen) << t.name;
    EXPECT_EQ(Checker({}).LargestGroup().size, 0) << "no group of two";
}

// Random boards played out by random pops keep the model's promises after every move.
TEST(BoardModel, RandomGamesKeepEveryColumnPackedAndEveryBlockAccountedFor) {
    // The fixed seed makes every run play the same games, so a failure can be repeated.
    std::mt19937 rng(11);
    for (int game = 0; game < 200; ++game) {
        // Sizes run from 1 to 12 and colours from 1 to 5, which takes in single rows, single
        // columns and boards of one colour.
        const int w = 1 + static_cast<int>(rng() % 12), h = 1 + static_cast<int>(rng() % 12);
        const int colours = 1 + static_cast<int>(rng() % 5);
        Board b(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) b.set(x, y, static_cast<int>(rng() % static_cast<unsigned>(colours)));
        int blocks = b.blocks();
        // Each pop removes at least two blocks, so the loop ends.
        while (!b.Finished()) {
            std::vector<BoardGroup> groups = b.Groups();
            // This has to stop the test before the next line, where an empty list would mean a
            // remainder by zero.
            ASSERT_FALSE(groups.empty()) << "an unfinished board has a group of two";
            const BoardGroup g = groups[rng() % groups.size()];
            // Flooding again from the reported cell must give the size that Groups counted.
            ASSERT_EQ(static_cast<int>(b.Group(g.cell.row, g.cell.col).size()), g.size);
            BoardPop pop = b.Pop(g.cell.row, g.cell.col);
            ASSERT_EQ(pop.size(), g.size);
            blocks -= g.size;
            ASSERT_EQ(b.blocks(), blocks);
            bool seenEmptyColumn = false;
            for (int x = 0; x < w; ++x) {
                // Going up a column, a block met after a gap is floating.
                bool seenGap = false;
                for (int y = 0; y < h; ++y) {
                    if (!b.has(x, y)) seenGap = true;
                    ASSERT_FALSE(seenGap && b.has(x, y)) << "a block floats at " << x << "," << y;
                }
                // The column was just shown to be packed, so an empty bottom cell means the whole
                // column is empty, and no filled column may follow it.
                if (!b.has(x, 0)) seenEmptyColumn = true;
                ASSERT_FALSE(seenEmptyColumn && b.has(x, 0)) << "an empty column was left open at " << x;
            }
        }
        // The loop left because Finished said so; Groups must agree that no pair remains.
        EXPECT_TRUE(b.Groups().empty());
    }
}

TEST(BoardModel, OffBoardCellsReadEmptyAndIgnoreWrites) {
    Board b(3, 2);
    // The three writes miss a 3 by 2 board by one cell each: to the left, to the right and above.
    b.set(-1, 0, 2);
    b.set(3, 0, 2);
    b.set(0, 2, 2);
    EXPECT_EQ(b.blocks(), 0);
    EXPECT_EQ(b.at(-1, 0), Board::kEmpty);
    EXPECT_EQ(b.at(0, 5), Board::kEmpty);
    // The top right corner is the last valid cell, so the bounds must not shut it out.
    b.set(2, 1, 4);
    EXPECT_EQ(b.at(2, 1), 4);
    b.clear(2, 1);
    EXPECT_FALSE(b.has(2, 1));
}

}  // namespace
}  // namespace tf
