// The solver: on random boards of many sizes, every strategy under every rule plays
// only legal moves and scores them right; a seed and a budget fix the game.
#include <gtest/gtest.h>

#include "rules/solver.h"

namespace tf {
namespace {

// The rules as a player counts them, independent of the solver's own bookkeeping.
int PointsOf(Scoring s, int n) { return s == Scoring::FiveNSquared ? 5 * n * n : (n - 2) * (n - 2); }
// Game falls with the square of what is left and stops at 0: 9 blocks give 2000 - 1620 = 380, 10
// give 0. Thousand pays in full for a cleared board and nothing otherwise.
int BonusOf(ClearBonus b, int left) {
    if (b == ClearBonus::Game) return std::max(0, 2000 - 20 * left * left);
    if (b == ClearBonus::Thousand) return left == 0 ? 1000 : 0;
    return 0;
}

std::vector<Index> CellsOf(const Solution& s) {
    std::vector<Index> cells;
    for (const SolverMove& m : s.moves) cells.push_back(m.cell);
    return cells;
}

// Replays a solution on the board model and checks each move and the sums.
void ExpectLegalAndScored(const Board& start, const Solution& s, const SolverRules& rules, const std::string& what) {
    // Moves are popped on this copy, so every check sees the board as it stood just before that
    // move.
    Board b = start;
    int sum = 0;
    for (std::size_t i = 0; i < s.moves.size(); ++i) {
        const SolverMove& m = s.moves[i];
        const std::vector<Index> group = b.Group(m.cell.row, m.cell.col);
        // A failed ASSERT leaves this function at once. The bad move is not popped, and the sums
        // below are not compared on a board that has already gone astray.
        ASSERT_GE(group.size(), 2u) << what << " move " << i << " is no group of two";
        ASSERT_EQ(static_cast<int>(group.size()), m.size) << what << " move " << i;
        ASSERT_EQ(b.at(m.cell.row, m.cell.col), m.colour) << what << " move " << i;
        for (const Index& c : group) {
            // The named cell is the group's lowest in its leftmost column.
            ASSERT_TRUE(c.row > m.cell.row || (c.row == m.cell.row && c.col >= m.cell.col)) << what << " move " << i;
        }
        ASSERT_EQ(m.points, PointsOf(rules.scoring, m.size)) << what << " move " << i;
        sum += m.points;
        b.Pop(m.cell.row, m.cell.col);
    }
    // The bonus depends on the blocks left at the end of a game, so the sums below mean something
    // only if no move remains.
    EXPECT_TRUE(b.Finished()) << what << ": the game stops before its board has ended";
    EXPECT_EQ(s.blocksLeft, b.blocks()) << what;
    EXPECT_EQ(s.movePoints, sum) << what;
    EXPECT_EQ(s.bonus, BonusOf(rules.bonus, b.blocks())) << what;
    EXPECT_EQ(s.score, sum + s.bonus) << what;
}

TEST(Solver, EveryStrategyPlaysLegalMovesAndScoresThemUnderEveryRule) {
    const SolverRules rules[] = {{Scoring::FiveNSquared, ClearBonus::Game},
                                 {Scoring::NMinusTwoSquared, ClearBonus::Thousand},
                                 {Scoring::FiveNSquared, ClearBonus::None}};
    const Strategy strategies[] = {Strategy::Greedy, Strategy::Beam, Strategy::Nested, Strategy::Nrpa};
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const int w = 1 + static_cast<int>(seed * 7 % 12), h = 1 + static_cast<int>(seed * 5 % 10);
        const Board board = RandomBoard(w, h, 2 + static_cast<int>(seed % 4), seed);
        for (const SolverRules& r : rules)
            for (Strategy st : strategies) {
                SolverOptions o;
                o.strategy = st;
                o.rules = r;
                o.beamWidth = 3;
                o.budgetPops = 3000;
                o.seed = seed;
                ExpectLegalAndScored(board, Solve(board, o), r,
                                     std::string(StrategyName(st)) + " on board " + std::to_string(seed));
            }
    }
}

TEST(Solver, SearchesNeverDoWorseThanGreedyAndUsuallyBetter) {
    int beamBetter = 0, nestedBetter = 0;
    const int boards = 10;
    for (std::uint64_t seed = 100; seed < 100 + boards; ++seed) {
        const Board board = RandomBoard(8, 8, 4, seed);
        SolverOptions o;
        o.strategy = Strategy::Greedy;
        const int greedy = Solve(board, o).score;
        o.strategy = Strategy::Beam;
        o.budgetPops = 5000;
        const int beam = Solve(board, o).score;
        o.strategy = Strategy::Nested;
        const int nested = Solve(board, o).score;
        EXPECT_GE(beam, greedy) << seed;
        EXPECT_GE(nested, greedy) << seed;
        beamBetter += beam > greedy;
        nestedBetter += nested > greedy;
    }
    EXPECT_GE(beamBetter, boards / 2);
    EXPECT_GE(nestedBetter, boards / 2);
}

TEST(Solver, TheRandomSearchesAreFixedByTheirSeedAndBudget) {
    const Board board = RandomBoard(10, 10, 5, 42);
    for (Strategy st : {Strategy::Nested, Strategy::Nrpa}) {
        SolverOptions o;
        o.strategy = st;
        o.budgetPops = 20000;
        o.seed = 9;
        const Solution a = Solve(board, o), b = Solve(board, o);
        EXPECT_EQ(CellsOf(a), CellsOf(b)) << StrategyName(st);
        EXPECT_EQ(a.score, b.score) << StrategyName(st);
        EXPECT_GE(a.popsSimulated, o.budgetPops) << StrategyName(st) << ": the budget is spent, not wall time";
        EXPECT_LT(a.popsSimulated, o.budgetPops + 1000) << StrategyName(st) << ": and not overrun by more than a rollout or two";
        // Another seed searches other lines (on a board this size they differ).
        o.seed = 10;
        EXPECT_NE(CellsOf(Solve(board, o)), CellsOf(a)) << StrategyName(st);
    }
}

// The budget is counted in pops and every job owns its share, so neither the thread
// count nor the machine changes the game the searches find.
TEST(Solver, EverySearchIsFixedByItsSeedAndBudgetOnAnyNumberOfThreads) {
    const Board board = RandomBoard(12, 12, 4, 77);
    for (Strategy st : {Strategy::Beam, Strategy::Nested, Strategy::Nrpa}) {
        SolverOptions o;
        o.strategy = st;
        o.rules = {Scoring::NMinusTwoSquared, ClearBonus::Thousand};
        o.budgetPops = 40000;
        o.seed = 3;
        const Solution one = Solve(board, o);
        o.threads = 4;
        const Solution four = Solve(board, o);
        EXPECT_EQ(CellsOf(four), CellsOf(one)) << StrategyName(st);
        EXPECT_EQ(four.score, one.score) << StrategyName(st);
        EXPECT_EQ(four.popsSimulated, one.popsSimulated) << StrategyName(st);
        // Past the budget: at most a game or two of 72 pops for each of the eight jobs.
        EXPECT_LT(one.popsSimulated, o.budgetPops + 16 * 72) << StrategyName(st) << ": the budget holds";
    }
}

// A wide beam on a big board once ran for minutes: it now stops at the budget and
// follows the best line it has.
TEST(Solver, TheBeamKeepsToItsBudget) {
    const Board board = RandomBoard(48, 48, 3, 5);
    SolverOptions o;
    o.strategy = Strategy::Beam;
    o.beamWidth = 64;
    o.budgetPops = 20000;
    const Solution s = Solve(board, o);
    // Past the budget: the depth under way and a few greedy finishes of 48 × 48 / 2 pops at most.
    EXPECT_LT(s.popsSimulated, o.budgetPops + 4 * 48 * 48) << "the budget bounds the beam";
    ExpectLegalAndScored(board, s, o.rules, "beam on 48 x 48");
}

TEST(Solver, ASmallBoardStopsSearchingOnceTheDeepestLevelHasRun) {
    SolverOptions o;
    // Far above the ten million checked below, so staying under that figure shows that the search
    // ended by itself and not because the budget ran out.
    o.budgetPops = 1'000'000'000;
    const Board board = Board::FromRows({"1212", "2121", "1122", "1221"});
    const Solution s = Solve(board, o);
    EXPECT_LT(s.popsSimulated, 10'000'000) << "the budget is an upper bound, not a quota";
    o.strategy = Strategy::Greedy;
    EXPECT_GE(s.score, Solve(board, o).score);
}

TEST(Solver, RulesScoreAsTheGameAndTheClassicPuzzleDo) {
    // The last case is a group of one, worth 0 although 5 * 1^2 is 5: Points has to treat groups
    // below two apart. The others follow the formulas, such as (12 - 2)^2 = 100.
    struct Case {
        Scoring s;
        int n, points;
    } points[] = {{Scoring::FiveNSquared, 2, 20}, {Scoring::FiveNSquared, 20, 2000}, {Scoring::NMinusTwoSquared, 2, 0},
                  {Scoring::NMinusTwoSquared, 12, 100}, {Scoring::FiveNSquared, 1, 0}};
    for (auto c : points) EXPECT_EQ((SolverRules{c.s, ClearBonus::None}.Points(c.n)), c.points) << c.n;
    // The cases 9, 10 and 400 surround the point where the bonus reaches 0. For 400 the plain
    // formula would be far below zero, and it must not lower the score.
    struct Left {
        ClearBonus b;
        int left, bonus;
    } bonuses[] = {{ClearBonus::Game, 0, 2000}, {ClearBonus::Game, 3, 1820}, {ClearBonus::Game, 9, 380},
                   {ClearBonus::Game, 10, 0}, {ClearBonus::Game, 400, 0}, {ClearBonus::Thousand, 0, 1000},
                   {ClearBonus::Thousand, 1, 0}, {ClearBonus::None, 0, 0}};
    for (auto c : bonuses) EXPECT_EQ((SolverRules{Scoring::FiveNSquared, c.b}.Bonus(c.left)), c.bonus) << c.left;
}

TEST(Solver, PlayMovesStopsAtTheFirstIllegalMove) {
    const Board board = Board::FromRows({"12", "11"});
    // The second move would be legal by itself. That the solution is empty shows the replay stops
    // at the bad move instead of skipping it.
    Replayed r = PlayMoves(board, {Index(1, 1), Index(0, 0)}, SolverRules{});
    EXPECT_FALSE(r.legal) << "(1, 1) is a lone block";
    EXPECT_TRUE(r.solution.moves.empty());
    r = PlayMoves(board, {Index(0, 0)}, SolverRules{});
    EXPECT_TRUE(r.legal);
    // The three 1 blocks form one group worth 5 * 3^2 = 45, and the single 2 left over gives 2000
    // - 20 = 1980. Both rely on the default SolverRules.
    EXPECT_EQ(r.solution.score, 45 + 1980);
}

}  // namespace
}  // namespace tf
