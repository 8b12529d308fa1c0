// The hint's hand-over between threads, for ThreadSanitizer: searches run while
// their owner goes away, and only the results of owners still alive arrive, each
// on the main thread in a frame.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "game/hint_worker.h"
#include "platform/engine.h"

namespace tf::test {
namespace {

TEST(HintWorkerStress, OnlyResultsForOwnersStillAliveArrive) {
    Engine engine;
    constexpr int kRounds = 6, kSearches = 3;
    int delivered = 0, illegal = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto worker = std::make_unique<HintWorker>(engine);
        auto alive = std::make_shared<int>(0);
        std::weak_ptr<int> token = alive;
        for (int k = 0; k < kSearches; ++k) {
            const Board board = RandomBoard(10, 10, 5, static_cast<std::uint64_t>(round * kSearches + k + 1));
            worker->Start(board, static_cast<std::uint64_t>(k), [token, board, &delivered, &illegal](std::uint64_t, const SolverMove& m) {
                if (token.expired()) return;
                ++delivered;
                if (board.Group(m.cell.row, m.cell.col).size() < 2) ++illegal;
            });
        }
        const bool ownerLeaves = round % 2 == 1;
        if (ownerLeaves) {
            worker.reset();
            alive.reset();
        }
        engine.Frame(1.0 / 60.0);  // whatever came back already
        HintWorker::WaitForAll();
        engine.Frame(1.0 / 60.0);
    }
    EXPECT_EQ(delivered, kRounds / 2 * kSearches);
    EXPECT_EQ(illegal, 0);
}

// A window loop sets its wake-up hook as it starts and clears it as it ends, while a hint
// search of the scene still running may be handing its result over.
TEST(HintWorkerStress, TheWakeUpHookChangesWhileSearchesHandOver) {
    Engine engine;
    HintWorker worker(engine);
    std::atomic<int> woken{0};
    int delivered = 0;
    constexpr int kSearches = 8;
    for (int k = 0; k < kSearches; ++k) {
        worker.Start(RandomBoard(10, 10, 5, static_cast<std::uint64_t>(k + 1)), static_cast<std::uint64_t>(k),
                     [&delivered](std::uint64_t, const SolverMove&) { ++delivered; });
        for (int flip = 0; flip < 200; ++flip) engine.SetPostHook(flip % 2 ? std::function<void()>{} : [&woken] { ++woken; });
    }
    HintWorker::WaitForAll();
    engine.SetPostHook(nullptr);
    const int wokenAfterClearing = woken.load();
    engine.Post([] {});
    EXPECT_EQ(woken.load(), wokenAfterClearing) << "a cleared hook was still called";
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(delivered, kSearches);
}

}  // namespace
}  // namespace tf::test
