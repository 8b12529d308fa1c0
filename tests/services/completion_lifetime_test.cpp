// A completion queued by an SDK must never outlive the service that queued it,
// and must never run inside the call that asked for it.
#include <gtest/gtest.h>

#include "game/scenario_harness.h"
#include "platform/sdk/local_sdks.h"
#include "platform/sdk/main_thread_queue.h"

namespace tf {
namespace {

// The title signs in 0.5 s after it starts; the scenario then swaps the service
// while that sign-in's completion still waits for the next frame.
TEST(CompletionLifetime, ReplacedServiceDoesNotRunItsPendingSignIn) {
    test::RunResult t = test::RunTrace("scene 0\nwait 0.51\nsigned-in false\nframes 2\nclick Leaderboard Button\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("sdk", "games.Authenticate"), 1u);
    // The old service's sign-in signed nobody in: the new one's player is signed out.
    EXPECT_EQ(t.Count("log", "OnRankingButton"), 1u);
    EXPECT_EQ(t.Count("sdk", "games.ShowLeaderboardUI"), 0u);
}

TEST(CompletionLifetime, SignInWithNoEngineCompletesOnALaterPumpNotInsideTheCall) {
    auto sdks = LocalSdks::InMemory(nullptr, {}, true, {});
    int calls = 0;
    sdks->games().Authenticate([&](bool ok) {
        EXPECT_TRUE(ok);
        ++calls;
    });
    EXPECT_EQ(calls, 0) << "ran inside the call";
    sdks->queue().RunReady();  // the frame of the call ends
    EXPECT_EQ(calls, 0) << "ran in the frame of the call";
    sdks->queue().RunReady();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sdks->games().IsAuthenticated());
}

TEST(CompletionLifetime, QueueDropsItemsWhoseOwnerIsGoneAndKeepsOrder) {
    MainThreadQueue q;
    std::vector<int> ran;
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0);
    q.Post(a, [&] { ran.push_back(1); });
    q.Post(b, [&] { ran.push_back(2); });
    q.Post(a, [&] { ran.push_back(3); });
    b.reset();
    q.RunReady();
    q.RunReady();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(q.pending(), 0u);
}

TEST(CompletionLifetime, AnItemPostedWhileRunningWaitsForALaterFrame) {
    MainThreadQueue q;
    auto owner = std::make_shared<int>(0);
    int second = 0;
    q.Post(owner, [&] { q.Post(owner, [&] { ++second; }); });
    q.RunReady();
    q.RunReady();  // runs the first, which posts the second
    q.RunReady();
    EXPECT_EQ(second, 0);
    q.RunReady();
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace tf
