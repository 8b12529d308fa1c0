// The hint's hand-over between threads, for ThreadSanitizer: searches run while
// their owner goes away, and only the results of owners still alive arrive, each
// on the main thread in a frame.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tf::test
