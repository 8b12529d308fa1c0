// A completion queued by an SDK must never outlive the service that queued it,
// and must never run inside the call that asked for it.
#include <gtest/gtest.h>

#include "game/scenario_harness.h"
#include "platform/sdk/games_service.h"

namespace tf {
namespace {

// The title signs in 0.5 s after it starts; the scenario then swaps the service
// while that sign-in's completion still waits for the next frame.
TEST(CompletionLifetime, ReplacedServiceDoesNotRunItsPendingSignIn) {
    test::Trace t = test::RunTrace("scene 0\nwait 0.51\nsigned-in false\nframes 2\ndump state\n");
    EXPECT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("sdk", "games.Authenticate"), 2u);
}

TEST(CompletionLifetime, SignInWithNoEngineCompletesLaterNotInsideTheCall) {
    auto games = CreateLocalGamesService(true);
    bool called = false;
    games->Authenticate([&](bool) { called = true; });
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tf
