// Solver: plays a whole board on the board model and returns the moves it chose.
// The rules are parameters: the board's size and colours come with the board, the
// scoring rule and the clearing bonus with `SolverRules` (the game itself scores
// 5 n² a group and pays 2000 − 20 n² for n blocks left, never below 0).
//
// Strategies:
//   Greedy  the largest group; a tie goes to the leftmost column, then the lowest row.
//   Beam    the whole game searched a depth at a time, the `beamWidth` best-valued
//           positions kept at each (positions reached by different move orders
//           merged, each valued by a tabu-colour greedy finish); while budget is
//           left, again with a wider beam. Never worse than greedy.
//   Nested  nested Monte Carlo search with the best line kept, starting from the
//           greedy game: level 1 restarts until the budget left pays for a level
//           higher, and so on; its rollouts spare the most common colour, so its
//           blocks gather into one big group.
//   Nrpa    nested rollout policy adaptation with a selective policy (a tabu colour
//           is spared while other moves are left), `streams` searches of their
//           own seeds and tabu colours sharing the budget.
//
// Determinism: budgets are counted in simulated pops, not in wall time:
// `BudgetPopsForMs` turns milliseconds into pops at a fixed rate measured on the
// build machine. The same board, seed and budget always give the same game, on any
// machine, under any load and with any number of threads; only the time it takes
// varies. `wallMs` adds a wall-clock limit for interactive use, which gives up that
// promise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rules/board.h"

namespace tf {

enum class Scoring { FiveNSquared, NMinusTwoSquared };  // 5·n², (n − 2)²
enum class ClearBonus { Game, Thousand, None };        // 2000 − 20·n² (≥ 0); 1000 for an empty board; none
enum class Strategy { Greedy, Beam, Nested, Nrpa };

struct SolverRules {
    Scoring scoring = Scoring::FiveNSquared;
    ClearBonus bonus = ClearBonus::Game;
    int Points(int groupSize) const;
    int Bonus(int blocksLeft) const;
};

struct SolverOptions {
    Strategy strategy = Strategy::Nested;
    SolverRules rules;
    int beamWidth = 4;            // the first pass's width
    std::int64_t budgetPops = 0;  // the searches' budget; see BudgetPopsForMs
    std::int64_t wallMs = 0;      // a wall-clock limit besides the budget (0: none)
    std::uint64_t seed = 1;
    int threads = 1;              // 0: every core; never changes the game
    int streams = 8;              // NRPA's searches that share the budget
};

// Simulated pops per millisecond of budget: one core of the build machine runs the
// nested search at about this rate (the other searches, on the search board, faster).
inline constexpr std::int64_t kPopsPerMs = 500;
inline std::int64_t BudgetPopsForMs(std::int64_t ms) { return ms * kPopsPerMs; }

struct SolverMove {
    Index cell;  // the group's lowest cell in its leftmost column, before the pop
    int size = 0;
    int colour = 0;
    int points = 0;
};

struct Solution {
    std::vector<SolverMove> moves;
    int movePoints = 0;
    int bonus = 0;
    int score = 0;  // movePoints + bonus
    int blocksLeft = 0;
    std::int64_t popsSimulated = 0;
};

Solution Solve(const Board& board, const SolverOptions& options);

// Plays the given cells in turn and scores them; stops at the first cell that does
// not hold a group of two (`legal` false then).
struct Replayed {
    Solution solution;
    bool legal = true;
};
Replayed PlayMoves(const Board& board, const std::vector<Index>& cells, const SolverRules& rules);

// A board of `colours` colours, every cell drawn from a generator seeded with `seed`.
Board RandomBoard(int width, int height, int colours, std::uint64_t seed);

bool ParseScoring(const std::string& text, Scoring& out);      // "5n2", "n-2sq"
bool ParseClearBonus(const std::string& text, ClearBonus& out);  // "game", "1000", "none"
bool ParseStrategy(const std::string& text, Strategy& out);    // "greedy", "beam", "nmcs" (or "nested"), "nrpa"
const char* StrategyName(Strategy s);

}  // namespace tf
