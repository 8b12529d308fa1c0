// Nested rollout policy adaptation: level 0 plays a game at random, drawing each
// move with a weight exp(policy[code]); level n runs level n − 1 a hundred times,
// each from a copy of its policy, and after each run pulls its policy towards the
// best game it has seen. The policy is selective: a move of the tabu colour (for
// most streams the board's most common one at the start) is played only when
// nothing else is left, so those blocks gather into one big group.
//
// Parallel at the root: a fixed number of searches with their own seeds share the
// budget equally and run on the threads there are; the best game wins (on a tie,
// the first search's).
#include <algorithm>
#include <cmath>

#include "rules/solver_search.h"

namespace tf::search {
namespace {

constexpr int kIterations = 100;  // level n runs level n − 1 this many times
constexpr double kAlpha = 1.0;    // how far one adaptation moves the policy
constexpr int kMaxLevel = 5;

// The policy: a weight for each move code seen, 0 for every other. Open addressing
// over a power-of-two table, so a copy is two flat arrays.
class Policy {
public:
    double Get(std::uint64_t code) const {
        if (keys_.empty()) return 0;
        for (std::size_t i = code & mask_;; i = (i + 1) & mask_) {
            if (keys_[i] == code) return weights_[i];
            if (keys_[i] == 0) return 0;
        }
    }
    void Add(std::uint64_t code, double delta) {
        if (code == 0) code = 1;  // 0 marks a free entry
        if (2 * (used_ + 1) > keys_.size()) Grow();
        std::size_t i = code & mask_;
        while (keys_[i] != 0 && keys_[i] != code) i = (i + 1) & mask_;
        if (keys_[i] == 0) {
            keys_[i] = code;
            ++used_;
        }
        weights_[i] += static_cast<float>(delta);
    }

private:
    void Grow() {
        std::vector<std::uint64_t> keys = std::move(keys_);
        std::vector<float> weights = std::move(weights_);
        keys_.assign(std::max<std::size_t>(1024, 2 * keys.size()), 0);
        weights_.assign(keys_.size(), 0);
        mask_ = keys_.size() - 1;
        used_ = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != 0) Add(keys[i], weights[i]);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<float> weights_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};

class Nrpa {
public:
    Nrpa(const SearchBoard& start, const SolverRules& rules, Limits& limits, std::uint64_t seed, int tabu)
        : start_(start), rules_(rules), limits_(limits), rng_{seed}, tabu_(tabu) {}

    Line Run(int level) {
        Policy policy;
        return Level(level, policy);
    }

    // The moves the policy chooses among: all but the tabu colour's while there are others.
    void Candidates(const SearchBoard& b, std::vector<SearchMove>& out) const {
        b.Moves(out);
        // A group that holds every block of the tabu colour can grow no more: it is free.
        const int all = b.count(tabu_);
        const auto tabu = [this, all](const SearchMove& m) { return m.colour == tabu_ && m.size < all; };
        if (!std::all_of(out.begin(), out.end(), tabu)) out.erase(std::remove_if(out.begin(), out.end(), tabu), out.end());
    }

    Line Playout(const Policy& policy) {
        Line line;
        SearchBoard b = start_;
        int score = 0;
        std::vector<double> weights;
        for (Candidates(b, moves_); !moves_.empty(); Candidates(b, moves_)) {
            weights.resize(moves_.size());
            double total = 0;
            for (std::size_t i = 0; i < moves_.size(); ++i) total += weights[i] = std::exp(policy.Get(moves_[i].code));
            double r = rng_.Unit() * total;
            std::size_t pick = 0;
            while (pick + 1 < moves_.size() && (r -= weights[pick]) >= 0) ++pick;
            line.slots.push_back(moves_[pick].slot);
            score += rules_.Points(b.Remove(moves_[pick].slot));
            limits_.Count();
        }
        line.score = score + rules_.Bonus(b.blocks());
        return line;
    }

public:
    // Moves the policy towards `line`: the chosen move's weight up, every candidate's
    // down in proportion to how likely the policy made it.
    void Adapt(Policy& policy, const Line& line) {
        Policy adapted = policy;
        SearchBoard b = start_;
        std::vector<double> weights;
        for (std::uint16_t slot : line.slots) {
            Candidates(b, moves_);
            weights.resize(moves_.size());
            double total = 0;
            for (std::size_t i = 0; i < moves_.size(); ++i) total += weights[i] = std::exp(policy.Get(moves_[i].code));
            for (std::size_t i = 0; i < moves_.size(); ++i) {
                double delta = -kAlpha * weights[i] / total;
                if (moves_[i].slot == slot) delta += kAlpha;
                adapted.Add(moves_[i].code, delta);
            }
            b.Remove(slot);
            limits_.Count();
        }
        policy = std::move(adapted);
    }

public:
    Line Level(int level, Policy& policy) {
        if (level == 0) return Playout(policy);
        Line best;
        for (int i = 0; i < kIterations; ++i) {
            Policy copy = policy;
            Line line = Level(level - 1, copy);
            if (line.score >= best.score) best = std::move(line);
            if (limits_.Over()) break;
            Adapt(policy, best);
        }
        return best;
    }

private:
    const SearchBoard& start_;
    const SolverRules& rules_;
    Limits& limits_;
    Rng rng_;
    int tabu_;
    std::vector<SearchMove> moves_;
};

// Pops a thread of the build machine simulates in a millisecond here (playouts and
// adaptations), to size the search to a wall-clock limit.
constexpr double kPopsPerMsOnAThread = 800;

// The deepest level a stream's share pays for a twentieth of: a playout costs about
// one pop a move and its adaptation as many again. A search cut short still gains
// from its deeper level (measured: at 10 s a position level 3 beat level 2 on the
// standard set, at 1 s level 2 beat level 1).
int LevelFor(std::int64_t share, std::int64_t wallMs, int threads, int streams, int blocks) {
    double pops = static_cast<double>(share);
    if (wallMs > 0) pops = std::min(pops, static_cast<double>(wallMs) * kPopsPerMsOnAThread * threads / streams);
    const double playout = std::max(1.0, blocks / 3.0) * 2;
    int level = 1;
    double cost = playout * kIterations;
    while (level < kMaxLevel && cost * kIterations <= 20 * pops) {
        cost *= kIterations;
        ++level;
    }
    return level;
}

// The colour a stream spares: the most common one for half the streams, the second
// and third most common for a quarter each, since on a board of even colours the
// most common is not always the one that gathers best.
int TabuOfStream(const SearchBoard& start, int stream) {
    const int rank = stream % 8 < 4 ? 0 : stream % 8 < 6 ? 1 : 2;
    std::vector<int> colours;
    for (int c = 0; c < start.colours(); ++c)
        if (start.count(c) > 0) colours.push_back(c);
    std::stable_sort(colours.begin(), colours.end(), [&](int a, int b) { return start.count(a) > start.count(b); });
    if (colours.empty()) return 0;
    return colours[std::min<std::size_t>(static_cast<std::size_t>(rank), colours.size() - 1)];
}

}  // namespace

Line NrpaSearch(const SearchBoard& start, const SolverOptions& options) {
    const int streams = std::max(1, options.streams);
    const std::int64_t share = options.budgetPops / streams;
    const int level = LevelFor(share, options.wallMs, std::min(streams, ThreadsFor(options.threads)), streams,
                               start.blocks());
    const auto deadline = DeadlineOf(options);
    std::vector<Line> lines(static_cast<std::size_t>(streams));
    std::vector<std::int64_t> pops(static_cast<std::size_t>(streams), 0);
    RunJobs(streams, ThreadsFor(options.threads), [&](int k) {
        // Each stream restarts its search until its share is spent.
        Limits limits(share, deadline);
        Rng seeds{options.seed * 0x100000001B3ull + static_cast<std::uint64_t>(k)};
        Line& best = lines[static_cast<std::size_t>(k)];
        const int tabu = TabuOfStream(start, k);
        do {
            const std::int64_t before = limits.pops();
            Line line = Nrpa(start, options.rules, limits, seeds.Next(), tabu).Run(level);
            if (line.score > best.score) best = std::move(line);
            if (limits.pops() == before) break;  // a board without a move: nothing to search
        } while (!limits.Over());
        pops[static_cast<std::size_t>(k)] = limits.pops();
    });
    Line best;
    for (Line& line : lines)
        if (line.score > best.score) best = std::move(line);
    for (std::int64_t p : pops) best.pops += p;
    return best;
}

}  // namespace tf::search
