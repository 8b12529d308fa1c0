// HintWorker: finds the hint move for a board away from the frame loop and hands
// it to the main thread through Engine::Post. With threads, each search runs on a
// worker thread of its own; in a build without threads (TILEFALL_NO_THREADS, the
// web page) the search runs at once with a budget small enough for one frame, and
// its result is still handed over at the start of the next frame, as with threads.
//
// The result comes back with the board generation it was asked for; the caller
// drops it when the board has changed since. Once the worker is destroyed nothing
// more reaches the engine: a search still running finishes and is thrown away.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "rules/board.h"
#include "rules/solver.h"

namespace tf {

class Engine;

class HintWorker {
public:
    // Runs on the main thread; `move.size` is 0 when the board has no group of two.
    using Done = std::function<void(std::uint64_t generation, const SolverMove& move)>;

    explicit HintWorker(Engine& engine);
    ~HintWorker();
    HintWorker(const HintWorker&) = delete;
    HintWorker& operator=(const HintWorker&) = delete;

    void Start(const Board& board, std::uint64_t generation, Done done);

    // The beam's pops: on a core of the build machine it plays about 4,000 a
    // millisecond on a 10 x 10 board.
    static constexpr std::int64_t kThreadedBudgetPops = 160000;  // ~40 ms, inside the 100 ms a hint may take
    static constexpr std::int64_t kInFrameBudgetPops = 6000;     // ~2 ms here, ~4 ms as WebAssembly
#ifdef TILEFALL_NO_THREADS
    static constexpr std::int64_t kBudgetPops = kInFrameBudgetPops;
#else
    static constexpr std::int64_t kBudgetPops = kThreadedBudgetPops;
#endif

    // The search every hint runs: the solver's beam with a budget counted in
    // simulated pops, so the same board always gets the same hint.
    static SolverOptions SearchOptions();
    static SolverMove Search(const Board& board);

    // Blocks until every search started so far has handed its result to its engine
    // (or been thrown away): for fixed-step runs that must see it on the next frame.
    static void WaitForAll();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace tf
