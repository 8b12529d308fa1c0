// The free game on the model alone: boards of every offered size and colour count,
// the tap rules, undo back to the first move and redo, a new pop dropping the redo
// line, the board's end and its bonus taken back by undo, new boards, and a free
// game's moves played again.
#include <gtest/gtest.h>

#include <set>

#include "rules/free_play.h"
#include "rules/scoring.h"

namespace tf {
namespace {

Draws::State Seeded(std::uint64_t seed) {
    Draws d;
    d.Seed(seed, 54);
    return d.state();
}

// A 5 x 5 board from its rows, top first: the queue hands the laying its colours
// column by column from the left, each from the bottom up.
FreePlayStart Fixture(const std::vector<std::string>& rowsTopFirst, int colours = 5) {
    FreePlayStart start{{5, 5, colours}, {}};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) start.draws.queue.push_back(rowsTopFirst[static_cast<std::size_t>(4 - y)][static_cast<std::size_t>(x)] - '0');
    return start;
}

// Pops the largest group until none is left, keeping the board and score after each pop.
struct Played {
    std::vector<Board> boards;
    std::vector<std::int32_t> scores;
};
Played PlayOut(FreePlay& game, std::size_t most = 1000) {
    Played p;
    p.boards.push_back(game.board());
    p.scores.push_back(game.score());
    while (!game.ended() && p.boards.size() <= most) {
        const BoardGroup g = game.board().LargestGroup();
        const Move m{static_cast<double>(p.boards.size()), g.cell.row, g.cell.col, false};
        EXPECT_EQ(game.Tap(m).kind, FreePlayTap::Kind::Selected);
        EXPECT_EQ(game.Tap(m).kind, FreePlayTap::Kind::Popped);
        p.boards.push_back(game.board());
        p.scores.push_back(game.score());
    }
    return p;
}

TEST(FreePlay, LaysEveryOfferedSizeAndColourCount) {
    const FreePlaySetup setups[] = {{10, 10, 5}, {15, 10, 5}, {20, 15, 5}, {30, 20, 2}, {30, 20, 5}, {7, 12, 3}, {5, 5, 4}};
    for (const FreePlaySetup& s : setups) {
        const FreePlay game({s, Seeded(7)});
        EXPECT_EQ(game.board().width(), s.width);
        EXPECT_EQ(game.board().height(), s.height);
        EXPECT_EQ(game.board().blocks(), s.width * s.height);
        std::set<int> seen;
        for (const Index& c : game.board().Cells()) seen.insert(game.board().at(c.row, c.col));
        EXPECT_EQ(static_cast<int>(seen.size()), s.colours) << s.width << " x " << s.height;
        EXPECT_GE(*seen.begin(), 0);
        EXPECT_LT(*seen.rbegin(), s.colours);
    }
    // Laid column by column from the left, each from the bottom up, one draw a cell.
    Draws d(Seeded(9));
    const FreePlay game({{15, 10, 3}, Seeded(9)});
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 10; ++y) ASSERT_EQ(game.board().at(x, y), d.Range(0, 3)) << x << "," << y;
    EXPECT_EQ(game.drawsAfterLaying(), d.state());
}

TEST(FreePlay, OutOfRangeSetupsAreClampedNotTrusted) {
    const struct { FreePlaySetup in, out; } cases[] = {
        {{0, 0, 0}, {5, 5, 2}},     {{-4, 3, 1}, {5, 5, 2}},       {{31, 21, 6}, {30, 20, 5}},
        {{99, 999, 50}, {30, 20, 5}}, {{30, 20, 5}, {30, 20, 5}}, {{12, 8, 4}, {12, 8, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.in.Clamped(), c.out);
        const FreePlay game({c.in, Seeded(1)});
        EXPECT_EQ(game.setup(), c.out);
        EXPECT_EQ(game.board().width(), c.out.width);
        EXPECT_EQ(game.board().height(), c.out.height);
    }
}

TEST(FreePlay, SelectsThenPopsAndALoneBlockCannotPop) {
    FreePlay game(Fixture({"01234",
                           "12340",
                           "23401",
                           "34012",
                           "00123"}));
    ASSERT_EQ(game.board().at(0, 0), 0);
    ASSERT_EQ(game.board().at(1, 0), 0);
    // A lone block selects, then cannot pop: no move is taken.
    EXPECT_EQ(game.Tap({0, 4, 4}).kind, FreePlayTap::Kind::Selected);
    EXPECT_EQ(game.Tap({0, 4, 4}).kind, FreePlayTap::Kind::CannotPop);
    EXPECT_TRUE(game.selected(4, 4));
    EXPECT_TRUE(game.moves().empty());
    // Empty cells and cells off the board are refused.
    EXPECT_EQ(game.Tap({0, 9, 0}).kind, FreePlayTap::Kind::Refused);
    EXPECT_EQ(game.Tap({0, -1, 2}).kind, FreePlayTap::Kind::Refused);
    // Tapping another group moves the selection; a second tap pops it.
    const FreePlayTap sel = game.Tap({1, 1, 0});
    EXPECT_EQ(sel.kind, FreePlayTap::Kind::Selected);
    EXPECT_EQ(sel.selected.size(), 2u);
    EXPECT_FALSE(game.selected(4, 4));
    const FreePlayTap pop = game.Tap({2, 1, 0});
    EXPECT_EQ(pop.kind, FreePlayTap::Kind::Popped);
    EXPECT_EQ(pop.points, GroupPoints(2));
    EXPECT_EQ(game.score(), 20);
    EXPECT_FALSE(game.selected(0, 0));
    ASSERT_EQ(game.moves().size(), 1u);
    EXPECT_EQ(game.moves()[0], (Move{2, 1, 0, false}));
    EXPECT_TRUE(game.CanUndo());
}

TEST(FreePlay, UndoGoesBackToTheFirstMoveAndRedoForward) {
    for (const FreePlaySetup s : {FreePlaySetup{10, 10, 3}, FreePlaySetup{20, 15, 4}, FreePlaySetup{30, 20, 2}}) {
        FreePlay game({s, Seeded(21)});
        const Played p = PlayOut(game);
        ASSERT_GE(p.boards.size(), 4u);
        ASSERT_TRUE(game.ended());
        const std::vector<Move> all = game.moves();
        EXPECT_FALSE(game.CanRedo());
        for (std::size_t back = p.boards.size() - 1; back-- > 0;) {
            ASSERT_TRUE(game.Undo());
            EXPECT_EQ(game.board(), p.boards[back]) << "after undo to move " << back;
            EXPECT_EQ(game.score(), p.scores[back]);
            EXPECT_EQ(game.moves().size(), back);
            EXPECT_FALSE(game.ended());
            EXPECT_EQ(game.bonus(), 0) << "the board's bonus goes with the pop that ended it";
        }
        EXPECT_FALSE(game.CanUndo());
        EXPECT_FALSE(game.Undo()) << "nothing before the first move";
        EXPECT_EQ(game.board(), p.boards[0]);
        EXPECT_EQ(game.undone().size(), all.size());
        for (std::size_t forward = 1; forward < p.boards.size(); ++forward) {
            ASSERT_TRUE(game.Redo());
            EXPECT_EQ(game.board(), p.boards[forward]);
            EXPECT_EQ(game.score(), p.scores[forward]);
        }
        EXPECT_FALSE(game.Redo());
        EXPECT_TRUE(game.ended());
        EXPECT_EQ(game.bonus(), ClearingBonus(game.board().blocks()));
        EXPECT_EQ(game.moves(), all);
    }
}

TEST(FreePlay, UndoLeavesNothingSelectedAndANewPopDropsTheRedoLine) {
    FreePlay game({{10, 10, 3}, Seeded(5)});
    PlayOut(game, 3);
    ASSERT_EQ(game.moves().size(), 3u);
    ASSERT_TRUE(game.Undo());
    ASSERT_TRUE(game.Undo());
    ASSERT_EQ(game.undone().size(), 2u);
    // Selecting is no move: the redo line stays.
    const BoardGroup g = game.board().Groups().back();
    game.Tap({9, g.cell.row, g.cell.col});
    EXPECT_TRUE(game.CanRedo());
    game.Undo();  // a selection does not survive undo
    for (const Index& c : game.board().Cells()) ASSERT_FALSE(game.selected(c.row, c.col));
    ASSERT_EQ(game.undone().size(), 3u);
    const BoardGroup other = game.board().Groups().back();
    game.Tap({10, other.cell.row, other.cell.col});
    ASSERT_EQ(game.Tap({10, other.cell.row, other.cell.col}).kind, FreePlayTap::Kind::Popped);
    EXPECT_FALSE(game.CanRedo());
    EXPECT_FALSE(game.Redo());
    EXPECT_EQ(game.moves().size(), 1u);
}

TEST(FreePlay, AnEndedBoardTakesNoTapButUndoReopensIt) {
    // Two pops clear it all: 2000 bonus on top.
    FreePlay game(Fixture({"11111",
                           "11111",
                           "00000",
                           "00000",
                           "00000"}, 2));
    game.Tap({0, 0, 0});
    EXPECT_EQ(game.Tap({0, 0, 0}).points, GroupPoints(15));
    game.Tap({1, 0, 0});
    const FreePlayTap last = game.Tap({1, 0, 0});
    EXPECT_TRUE(last.ended);
    EXPECT_EQ(last.bonus, 2000);
    EXPECT_EQ(game.score(), GroupPoints(15) + GroupPoints(10) + 2000);
    EXPECT_EQ(game.Tap({2, 0, 0}).kind, FreePlayTap::Kind::Refused);
    ASSERT_TRUE(game.Undo());
    EXPECT_FALSE(game.ended());
    EXPECT_EQ(game.score(), GroupPoints(15));
    EXPECT_EQ(game.board().blocks(), 10);
}

TEST(FreePlay, ABoardLaidWithNoGroupHasEndedBeforeItsFirstMove) {
    FreePlay game(Fixture({"01010",
                           "10101",
                           "01010",
                           "10101",
                           "01010"}, 2));
    EXPECT_TRUE(game.ended());
    EXPECT_EQ(game.bonus(), ClearingBonus(25));
    EXPECT_EQ(game.Tap({0, 0, 0}).kind, FreePlayTap::Kind::Refused);
    EXPECT_FALSE(game.Undo());
    game.NewBoard();  // the queue is spent: the next board is drawn
    EXPECT_EQ(game.board().blocks(), 25);
}

TEST(FreePlay, NewBoardsDrawOnAndDropTheMoves) {
    FreePlay game({{10, 10, 5}, Seeded(3)});
    const Board first = game.board();
    PlayOut(game, 2);
    game.Undo();
    const Draws::State after = game.drawsAfterLaying();
    game.NewBoard();
    EXPECT_EQ(game.start().draws, after) << "the next board draws on from the last laying";
    EXPECT_NE(game.board(), first);
    EXPECT_TRUE(game.moves().empty());
    EXPECT_FALSE(game.CanUndo());
    EXPECT_FALSE(game.CanRedo());
    EXPECT_EQ(game.score(), 0);
    // A new board of another setup, clamped as any other.
    game.NewBoard({40, 15, 1});
    EXPECT_EQ(game.setup(), (FreePlaySetup{30, 15, 2}));
    EXPECT_EQ(game.board().width(), 30);
    // The same seed gives the same line of boards.
    FreePlay again({{10, 10, 5}, Seeded(3)});
    again.NewBoard();
    again.NewBoard({40, 15, 1});
    EXPECT_EQ(again.board(), game.board());
}

TEST(FreePlay, AFreeGamePlaysAgainFromItsStartAndMoves) {
    const FreePlayStart start{{20, 15, 4}, Seeded(11)};
    FreePlay game(start);
    PlayOut(game);
    const FreePlayReplay again = PlayFreeGame(start, game.moves());
    ASSERT_TRUE(again.game) << again.problem;
    EXPECT_EQ(again.game->board(), game.board());
    EXPECT_EQ(again.game->score(), game.score());
    EXPECT_TRUE(again.game->ended());
    // The same moves on another board stop at the first that pops nothing there.
    const FreePlayReplay wrong = PlayFreeGame({{20, 15, 4}, Seeded(12)}, game.moves());
    EXPECT_FALSE(wrong.game.has_value());
    EXPECT_NE(wrong.problem.find("pops nothing"), std::string::npos) << wrong.problem;
}

}  // namespace
}  // namespace tf
