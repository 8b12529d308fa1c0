// What the solver's searches share: the limits a search runs within (simulated pops,
// and wall time where it is asked for), a line of play as slots of the search board,
// the random numbers, and the helper that runs jobs on threads.
//
// A reproducible search counts pops, never time: every job owns its count and its
// own random stream, jobs are fixed in number whatever the threads, and their results
// are combined in job order, so the thread count changes only how long it takes.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "rules/mix.h"
#include "rules/search_board.h"
#include "rules/solver.h"

namespace tf::search {

// splitmix64: small, fast, and the same numbers on every platform and library.
struct Rng {
    std::uint64_t state;
    std::uint64_t Next() {
        const std::uint64_t z = SplitMix64(state);
        state += 0x9E3779B97F4A7C15ull;
        return z;
    }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
};

using Clock = std::chrono::steady_clock;

// A count of pops this job may simulate, and a wall-clock deadline where one is set.
class Limits {
public:
    Limits(std::int64_t pops, std::optional<Clock::time_point> deadline) : budget_(pops), deadline_(deadline) {}
    void Count(std::int64_t n = 1) { pops_ += n; }
    std::int64_t pops() const { return pops_; }
    std::int64_t left() const { return budget_ - pops_; }
    bool Over() const { return pops_ >= budget_ || PastDeadline(); }
    // Read-only, so a job may ask while others run.
    bool PastDeadline() const { return deadline_ && Clock::now() >= *deadline_; }

private:
    std::int64_t budget_;
    std::optional<Clock::time_point> deadline_;
    std::int64_t pops_ = 0;
};

// A line of play from the search's start to the end of its board.
struct Line {
    std::vector<std::uint16_t> slots;
    int score = std::numeric_limits<int>::min();
    std::int64_t pops = 0;  // what finding it cost, over every job
};

// Plays `slots` in turn from `board` and scores the game (pops and the clearing bonus).
int ScoreLine(SearchBoard board, const std::vector<std::uint16_t>& slots, const SolverRules& rules);

// Runs job(0) … job(jobs − 1) on up to `threads` threads (on the calling thread alone
// in a build without threads). Jobs must touch only what is theirs.
void RunJobs(int jobs, int threads, const std::function<void(int)>& job);
int ThreadsFor(int asked);  // 0 asks for every core

std::optional<Clock::time_point> DeadlineOf(const SolverOptions& options);

Line BeamSearch(const SearchBoard& start, const SolverOptions& options);
Line NrpaSearch(const SearchBoard& start, const SolverOptions& options);

}  // namespace tf::search
