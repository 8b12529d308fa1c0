// The beam search: the whole game searched move by move, keeping at every depth the
// `width` positions that look best, positions reached by different move orders
// merged (Zobrist hash), each valued by finishing it with the tabu-colour greedy.
//
// A pass ends on every board of its beam; while budget is left after a pass, the
// next pass runs with a wider beam, sized from what the last one cost. Every depth
// is expanded in fixed chunks of positions, each on whatever thread takes it, and
// put together in chunk order, so the thread count never changes the game.
#include <algorithm>

#include "rules/solver_search.h"

namespace tf::search {
namespace {

constexpr std::size_t kChunk = 32;            // positions a job expands
constexpr int kMaxWidth = 1 << 17;            // keeps a depth's children within memory

// What the board is worth: the score of finishing it the plain way under this rule,
// the largest group first but the most common colour spared until nothing else is
// left, so that its blocks gather. (Static values of the colours' mass, the groups on
// the board and the blocks that no group holds guided the beam worse; docs/solver.md.)
int Value(SearchBoard& scratch, const SearchBoard& b, int score, const SolverRules& rules, std::int64_t& pops,
          std::vector<std::uint16_t>* slots = nullptr) {
    thread_local std::vector<SearchMove> moves;
    scratch = b;
    const int tabu = b.MostCommonColour();
    for (scratch.Moves(moves); !moves.empty(); scratch.Moves(moves)) {
        const SearchMove* best = nullptr;
        for (const SearchMove& m : moves)
            if (m.colour != tabu && (!best || m.size > best->size)) best = &m;
        if (!best)
            for (const SearchMove& m : moves)
                if (!best || m.size > best->size) best = &m;
        if (slots) slots->push_back(best->slot);
        score += rules.Points(scratch.Remove(best->slot));
        ++pops;
    }
    return score + rules.Bonus(scratch.blocks());
}

struct Node {
    SearchBoard board;
    int score;
};

struct Child {
    int value;
    std::uint64_t hash;
    std::uint32_t parent;
    std::uint16_t slot;
    int score;
    bool terminal;
};

// The best-valued position met so far (its value is a game its finish plays), and
// the move that reached it.
struct Finish {
    int score = std::numeric_limits<int>::min();
    int depth = -1;           // the depth of the move that reached it (-1: none yet)
    std::uint32_t parent = 0;
    std::uint16_t slot = 0;
};

bool Before(const Child& a, const Child& b) { return a.value != b.value ? a.value > b.value : a.hash < b.hash; }

class Pass {
public:
    Pass(const SearchBoard& start, const SolverRules& rules, int threads)
        : start_(start), rules_(rules), threads_(threads) {
        beam_.push_back({start, 0});
    }

    // Runs to the end of every line, or until `limits` is over between two depths.
    Line Run(int width, Limits& limits) {
        while (!beam_.empty() && !limits.Over()) Expand(width, limits);
        return Best(limits);
    }

private:
    void Expand(int width, Limits& limits) {
        const std::size_t chunks = (beam_.size() + kChunk - 1) / kChunk;
        std::vector<std::vector<Child>> out(chunks);
        std::vector<Finish> finishes(chunks);
        std::vector<std::int64_t> pops(chunks, 0);
        const int depth = static_cast<int>(history_.size());
        // Each chunk may spend an equal share of what is left, so the budget holds
        // within a depth too, whatever thread runs which chunk.
        const std::int64_t allowance = std::max<std::int64_t>(1, limits.left() / static_cast<std::int64_t>(chunks));
        RunJobs(static_cast<int>(chunks), threads_, [&](int job) {
            const std::size_t j = static_cast<std::size_t>(job);
            std::vector<SearchMove> moves;
            SearchBoard child = beam_.front().board, scratch = child;
            for (std::size_t i = j * kChunk; i < std::min(beam_.size(), (j + 1) * kChunk) && pops[j] < allowance; ++i) {
                if (limits.PastDeadline()) break;
                const Node& node = beam_[i];
                node.board.Moves(moves);
                for (const SearchMove& m : moves) {
                    if (pops[j] >= allowance) break;
                    child = node.board;
                    const int score = node.score + rules_.Points(child.Remove(m.slot));
                    ++pops[j];
                    const Child c{Value(scratch, child, score, rules_, pops[j]), child.Hash(),
                                  static_cast<std::uint32_t>(i), m.slot, score, !child.HasMove()};
                    if (c.value > finishes[j].score) finishes[j] = {c.value, depth, c.parent, c.slot};
                    if (!c.terminal) out[j].push_back(c);
                }
            }
        });
        std::vector<Child> children;
        for (std::size_t j = 0; j < chunks; ++j) {
            limits.Count(pops[j]);
            if (finishes[j].score > finish_.score) finish_ = finishes[j];
            children.insert(children.end(), out[j].begin(), out[j].end());
        }
        Select(children, static_cast<std::size_t>(width));
        std::vector<Node> next(children.size(), Node{beam_.front().board, 0});
        std::vector<std::pair<std::uint32_t, std::uint16_t>> steps(children.size());
        const std::size_t nextChunks = (children.size() + kChunk - 1) / kChunk;
        RunJobs(static_cast<int>(nextChunks), threads_, [&](int job) {
            const std::size_t j = static_cast<std::size_t>(job);
            for (std::size_t i = j * kChunk; i < std::min(children.size(), (j + 1) * kChunk); ++i) {
                next[i].board = beam_[children[i].parent].board;
                next[i].board.Remove(children[i].slot);
                next[i].score = children[i].score;
                steps[i] = {children[i].parent, children[i].slot};
            }
        });
        beam_ = std::move(next);
        history_.push_back(std::move(steps));
    }

    // The `width` best children, one per board (the higher score where two move orders
    // meet), in order of value.
    static void Select(std::vector<Child>& children, std::size_t width) {
        const std::size_t keep = std::min(children.size(), 2 * width);
        if (keep < children.size()) {
            std::nth_element(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(keep), children.end(), Before);
            children.resize(keep);
        }
        std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
            return a.hash != b.hash ? a.hash < b.hash : Before(a, b);
        });
        children.erase(std::unique(children.begin(), children.end(),
                                   [](const Child& a, const Child& b) { return a.hash == b.hash; }),
                       children.end());
        std::sort(children.begin(), children.end(), Before);
        if (children.size() > width) children.resize(width);
    }

    // The moves that lead to position `index` of depth `depth` (−1: the start).
    std::vector<std::uint16_t> PathTo(int depth, std::uint32_t index) const {
        std::vector<std::uint16_t> path;
        for (int d = depth; d >= 0; --d) {
            const auto& [parent, slot] = history_[static_cast<std::size_t>(d)][index];
            path.push_back(slot);
            index = parent;
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

    Line Best(Limits& limits) const {
        Line line;
        if (finish_.depth < 0) return line;  // the start has no move
        line.slots = PathTo(finish_.depth - 1, finish_.parent);
        line.slots.push_back(finish_.slot);
        SearchBoard board = start_, scratch = start_;
        int score = 0;
        for (std::uint16_t slot : line.slots) score += rules_.Points(board.Remove(slot));
        std::int64_t pops = static_cast<std::int64_t>(line.slots.size());
        line.score = Value(scratch, board, score, rules_, pops, &line.slots);
        limits.Count(pops);
        return line;
    }

    const SearchBoard& start_;
    const SolverRules& rules_;
    int threads_;
    std::vector<Node> beam_;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint16_t>>> history_;
    Finish finish_;
};

}  // namespace

Line BeamSearch(const SearchBoard& start, const SolverOptions& options) {
    Limits limits(options.budgetPops, DeadlineOf(options));
    const int threads = ThreadsFor(options.threads);
    Line best;
    std::int64_t width = std::clamp(options.beamWidth, 1, kMaxWidth);
    for (;;) {
        const std::int64_t before = limits.pops();
        Line line = Pass(start, options.rules, threads).Run(static_cast<int>(width), limits);
        if (line.score > best.score) best = std::move(line);
        const std::int64_t cost = std::max<std::int64_t>(1, limits.pops() - before);
        if (limits.Over() || width >= kMaxWidth) break;
        // A pass costs about its width times a fixed amount: size the next one to the
        // budget left (one no wider than the last would find the same game again).
        const double fits = static_cast<double>(limits.left()) / static_cast<double>(cost) * static_cast<double>(width);
        const std::int64_t next = std::min<std::int64_t>(kMaxWidth, static_cast<std::int64_t>(fits * 0.9));
        if (next <= width) break;
        width = next;
    }
    best.pops = limits.pops();
    return best;
}

}  // namespace tf::search
