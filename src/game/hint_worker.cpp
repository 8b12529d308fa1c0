// HintWorker: the search and its hand-over to the main thread.
#include "game/hint_worker.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#ifndef TILEFALL_NO_THREADS
#include <thread>
#endif

#include "platform/engine.h"

namespace tf {

namespace {

// Searches not yet handed over, over the whole process (for WaitForAll). Never
// destroyed: a detached search may still finish while the program exits.
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};
Pending& Searches() {
    static Pending* pending = new Pending;
    return *pending;
}

void FinishOne() {
    Pending& p = Searches();
    {
        std::lock_guard lock(p.mutex);
        --p.count;
    }
    p.done.notify_all();
}

}  // namespace

// The engine the results go to, or null once the worker's owner is gone.
struct HintWorker::Shared {
    std::mutex mutex;
    Engine* engine = nullptr;
};

HintWorker::HintWorker(Engine& engine) : shared_(std::make_shared<Shared>()) { shared_->engine = &engine; }

HintWorker::~HintWorker() {
    std::lock_guard lock(shared_->mutex);
    shared_->engine = nullptr;
}

SolverOptions HintWorker::SearchOptions() {
    SolverOptions o;
    o.strategy = Strategy::Beam;
    o.budgetPops = kBudgetPops;
    o.seed = 1;
    return o;
}

SolverMove HintWorker::Search(const Board& board) {
    Solution s = Solve(board, SearchOptions());
    return s.moves.empty() ? SolverMove{} : s.moves.front();
}

void HintWorker::Start(const Board& board, std::uint64_t generation, Done done) {
    {
        std::lock_guard lock(Searches().mutex);
        ++Searches().count;
    }
    auto run = [shared = shared_, board, generation, done = std::move(done)]() mutable {
        SolverMove move = Search(board);
        {
            std::lock_guard lock(shared->mutex);
            if (shared->engine)
                shared->engine->Post([done = std::move(done), generation, move] { done(generation, move); });
        }
        FinishOne();
    };
#ifdef TILEFALL_NO_THREADS
    run();
#else
    // Detached: the shared state outlives the owner, and a search ends on its own
    // within its budget, so nothing ever waits for it on the frame loop.
    std::thread(std::move(run)).detach();
#endif
}

void HintWorker::WaitForAll() {
    Pending& p = Searches();
    std::unique_lock lock(p.mutex);
    p.done.wait(lock, [&p] { return p.count == 0; });
}

}  // namespace tf
