// Solver: the strategies' entry point, greedy and nested Monte Carlo search over the
// board model, the replay of a line, and the shared search helpers (the beam and
// NRPA have files of their own).
#include "rules/solver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>

#ifndef TILEFALL_NO_THREADS
#include <thread>
#endif

#include "rules/solver_search.h"
#include "rules/scoring.h"

namespace tf {

// The game's own rules are the game's scoring functions, not a copy of them.
int SolverRules::Points(int n) const {
    if (n < 2) return 0;
    return scoring == Scoring::FiveNSquared ? GroupPoints(n) : (n - 2) * (n - 2);
}

int SolverRules::Bonus(int left) const {
    switch (bonus) {
        case ClearBonus::Game: return ClearingBonus(left);
        case ClearBonus::Thousand: return left == 0 ? 1000 : 0;
        case ClearBonus::None: return 0;
    }
    return 0;
}

namespace {

// The cap keeps a tiny board with a huge budget from recursing deep; 10 × 10 boards
// never reach level 4 within minutes.
constexpr int kMaxLevel = 6;
constexpr std::int64_t kNextLevelCost = 50;

using search::Rng;

// A line of play from some position to the end of the board, with its final score
// (everything scored before the position, the line's pops and the clearing bonus).
struct Line {
    std::vector<Index> cells;
    int score = std::numeric_limits<int>::min();
};

class Search {
public:
    Search(const SolverRules& rules, std::int64_t budget, std::uint64_t seed)
        : rules_(rules), budget_(budget), rng_{seed} {}

    std::int64_t pops() const { return pops_; }
    bool Spent() const { return pops_ >= budget_; }
    std::int64_t Left() const { return budget_ - pops_; }

    int Pop(Board& b, Index cell) {
        ++pops_;
        return rules_.Points(b.Remove(cell.row, cell.col));
    }

    // Largest group first to the end; appends its moves to `cells`.
    int Greedy(Board b, int score, std::vector<Index>* cells) {
        for (BoardGroup g = b.LargestGroup(); g.size >= 2; g = b.LargestGroup()) {
            score += Pop(b, g.cell);
            if (cells) cells->push_back(g.cell);
        }
        return score + rules_.Bonus(b.blocks());
    }

    // A random game that leaves the most common colour alone while it can, so those
    // blocks tend to meet in one big group.
    Line Rollout(Board b, int score) {
        Line line;
        std::vector<BoardGroup> groups = b.Groups();
        std::vector<const BoardGroup*> choice;
        while (!groups.empty()) {
            std::array<int, 128> counts{};
            for (int x = 0; x < b.width(); ++x)
                for (int y = 0; y < b.height() && b.has(x, y); ++y) ++counts[static_cast<std::size_t>(b.at(x, y))];
            const int tabu = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
            choice.clear();
            for (const BoardGroup& g : groups)
                if (g.colour != tabu) choice.push_back(&g);
            if (choice.empty())
                for (const BoardGroup& g : groups) choice.push_back(&g);
            const Index cell = choice[rng_.Below(choice.size())]->cell;
            score += Pop(b, cell);
            line.cells.push_back(cell);
            groups = b.Groups();
        }
        line.score = score + rules_.Bonus(b.blocks());
        return line;
    }

    // Nested Monte Carlo search with the best line kept: at every position each move
    // is tried with a search one level lower, and the move that starts the best line
    // known so far is played. Once the budget is spent it plays that line out.
    Line Nested(int level, Board board, int score) {
        Line played;
        Line best;  // the best known line from the current position
        for (;;) {
            std::vector<BoardGroup> groups = board.Groups();
            if (groups.empty()) break;
            if (!Spent()) {
                for (const BoardGroup& g : groups) {
                    Board child = board;
                    const int childScore = score + Pop(child, g.cell);
                    Line sub = level <= 1 ? Rollout(child, childScore) : Nested(level - 1, child, childScore);
                    if (sub.score > best.score) {
                        best.score = sub.score;
                        best.cells.assign(1, g.cell);
                        best.cells.insert(best.cells.end(), sub.cells.begin(), sub.cells.end());
                    }
                    if (Spent()) break;
                }
            }
            if (best.cells.empty()) best = Rollout(board, score);  // spent before anything was tried here
            const Index next = best.cells.front();
            best.cells.erase(best.cells.begin());
            score += Pop(board, next);
            played.cells.push_back(next);
        }
        played.score = score + rules_.Bonus(board.blocks());
        return played;
    }

private:
    const SolverRules& rules_;
    std::int64_t budget_;
    Rng rng_;
    std::int64_t pops_ = 0;
};

std::vector<Index> CellsOf(const Board& board, const std::vector<std::uint16_t>& slots) {
    std::vector<Index> cells;
    for (std::uint16_t slot : slots) cells.emplace_back(slot / board.height(), slot % board.height());
    return cells;
}

}  // namespace

namespace search {

int ScoreLine(SearchBoard board, const std::vector<std::uint16_t>& slots, const SolverRules& rules) {
    int score = 0;
    for (std::uint16_t slot : slots) score += rules.Points(board.Remove(slot));
    return score + rules.Bonus(board.blocks());
}

int ThreadsFor(int asked) {
#ifdef TILEFALL_NO_THREADS
    (void)asked;
    return 1;
#else
    if (asked > 0) return asked;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
#endif
}

void RunJobs(int jobs, int threads, const std::function<void(int)>& job) {
    const int workers = std::min(jobs, ThreadsFor(threads));
    if (workers <= 1) {
        for (int i = 0; i < jobs; ++i) job(i);
        return;
    }
#ifndef TILEFALL_NO_THREADS
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < jobs; i = next++) job(i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < workers; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
#endif
}

std::optional<Clock::time_point> DeadlineOf(const SolverOptions& options) {
    if (options.wallMs <= 0) return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(options.wallMs);
}

}  // namespace search

Replayed PlayMoves(const Board& start, const std::vector<Index>& cells, const SolverRules& rules) {
    Replayed r;
    Board board = start;
    for (const Index& cell : cells) {
        const int colour = board.at(cell.row, cell.col);
        const int size = board.Remove(cell.row, cell.col);
        if (size < 2) {
            r.legal = false;
            break;
        }
        const int points = rules.Points(size);
        r.solution.moves.push_back({cell, size, colour, points});
        r.solution.movePoints += points;
    }
    r.solution.blocksLeft = board.blocks();
    // A line cut short by an illegal move has not ended its board: no bonus for it.
    r.solution.bonus = r.legal && board.Finished() ? rules.Bonus(r.solution.blocksLeft) : 0;
    r.solution.score = r.solution.movePoints + r.solution.bonus;
    return r;
}

Solution Solve(const Board& given, const SolverOptions& options) {
    // The searches name cells on the board as it settles; a board in play is settled.
    Board board = given;
    board.Fall();
    board.CloseColumns();
    Search search(options.rules, options.budgetPops, options.seed);
    Line line;
    std::int64_t pops = 0;
    switch (options.strategy) {
        case Strategy::Greedy: line.score = search.Greedy(board, 0, &line.cells); break;
        case Strategy::Beam:
        case Strategy::Nrpa: {
            const SearchBoard start(board);
            const search::Line found = options.strategy == Strategy::Beam ? search::BeamSearch(start, options)
                                                                          : search::NrpaSearch(start, options);
            pops = found.pops;
            // Greedy's game is the floor (the searches may find nothing better in a tiny budget).
            line.score = search.Greedy(board, 0, &line.cells);
            if (found.score > line.score) {
                line.score = found.score;
                line.cells = CellsOf(board, found.slots);
            }
            break;
        }
        case Strategy::Nested: {
            // The greedy game is the first line to beat; then levels 1, 2, … until the
            // budget is spent, each keeping the better of its line and the best so far.
            // Level 1 restarts (its random stream goes on) until the budget left would
            // pay for a whole search one level up, which costs some fifty times more.
            line.score = search.Greedy(board, 0, &line.cells);
            int level = 1;
            while (!search.Spent()) {
                const std::int64_t before = search.pops();
                Line found = search.Nested(level, board, 0);
                if (found.score > line.score) line = std::move(found);
                const std::int64_t cost = search.pops() - before;
                if (cost == 0 || level == kMaxLevel) break;  // nothing to try, or as deep as it goes
                if (search.Left() >= cost * kNextLevelCost) ++level;
            }
            break;
        }
    }
    Solution solution = PlayMoves(board, line.cells, options.rules).solution;
    solution.popsSimulated = search.pops() + pops;
    return solution;
}

Board RandomBoard(int width, int height, int colours, std::uint64_t seed) {
    Board board(width, height);
    Rng rng{seed};
    const std::size_t n = static_cast<std::size_t>(std::clamp(colours, 1, 127));
    for (int x = 0; x < board.width(); ++x)
        for (int y = 0; y < board.height(); ++y) board.set(x, y, static_cast<int>(rng.Below(n)));
    return board;
}

bool ParseScoring(const std::string& text, Scoring& out) {
    if (text == "5n2") out = Scoring::FiveNSquared;
    else if (text == "n-2sq") out = Scoring::NMinusTwoSquared;
    else return false;
    return true;
}

bool ParseClearBonus(const std::string& text, ClearBonus& out) {
    if (text == "game") out = ClearBonus::Game;
    else if (text == "1000") out = ClearBonus::Thousand;
    else if (text == "none") out = ClearBonus::None;
    else return false;
    return true;
}

bool ParseStrategy(const std::string& text, Strategy& out) {
    if (text == "greedy") out = Strategy::Greedy;
    else if (text == "beam") out = Strategy::Beam;
    else if (text == "nmcs" || text == "nested") out = Strategy::Nested;
    else if (text == "nrpa") out = Strategy::Nrpa;
    else return false;
    return true;
}

const char* StrategyName(Strategy s) {
    switch (s) {
        case Strategy::Greedy: return "greedy";
        case Strategy::Beam: return "beam";
        case Strategy::Nested: return "nmcs";
        case Strategy::Nrpa: return "nrpa";
    }
    return "?";
}

}  // namespace tf
