// The advertising SDK's app-state notification arrives on a thread of its own,
// and OnAdClosed may be subscribed to from any thread. Both are hammered here
// while the main thread runs frames; under ThreadSanitizer (scripts/test.sh runs
// this program in the tsan build) any unsynchronised access fails the run.
// TILEFALL_STRESS_ROUNDS sets the number of notifications (default 3000).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/sdk/local_sdks.h"
#include "services/ads_fixture.h"

namespace tf::test {
namespace {

int Rounds() {
    const char* env = std::getenv("TILEFALL_STRESS_ROUNDS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 3000;
}

TEST(AppStateStress, EveryNotificationFromAnotherThreadIsDecidedOnTheMainThread) {
    AdsFixture f;
    f.Settle();
    const int rounds = Rounds();
    std::atomic<bool> done{false};
    std::thread sdkThread([&] {
        for (int i = 0; i < rounds; ++i) f.ads.RaiseAppState(i % 2 ? AppState::Background : AppState::Foreground);
        done = true;
    });
    // Meanwhile the main thread opens and closes interstitials, which flips the
    // flag the decisions read, and every app-open advert shown is closed again.
    int frame = 0;
    // Shows counted when each kind was last closed: more since means one is up.
    std::size_t interstitialsAtClose = 0, appOpensAtClose = 0;
    while (!done || f.queue.pending() > 0) {
        if (frame % 7 == 0) f.manager->ShowFullBanner(0);
        if (frame % 7 == 3 && f.ads.lastInterstitial) {
            f.ads.lastInterstitial->Close();
            interstitialsAtClose = f.log.Count("interstitial.Show");
        }
        if (frame % 5 == 4 && f.ads.lastAppOpen) {
            f.ads.lastAppOpen->Close();
            appOpensAtClose = f.log.Count("appOpen.Show");
        }
        f.Frames(1);
        ++frame;
    }
    sdkThread.join();
    // However many frames the loop took, what it left open closes before the
    // decisions are looked at.
    if (f.log.Count("interstitial.Show") > interstitialsAtClose) f.ads.lastInterstitial->Close();
    if (f.log.Count("appOpen.Show") > appOpensAtClose) f.ads.lastAppOpen->Close();
    f.Frames(3);
    EXPECT_EQ(f.rec.Count("log", "\"App State is Foreground\""), static_cast<std::size_t>((rounds + 1) / 2));
    EXPECT_EQ(f.rec.Count("log", "\"App State is Background\""), static_cast<std::size_t>(rounds / 2));
    // And the decisions still work: once the flag is down, a return shows the app-open advert.
    f.Seconds(2.2);
    ASSERT_FALSE(f.manager->interstitialOpenFlag);
    const std::size_t shown = f.log.Count("appOpen.Show");
    std::thread([&] { f.ads.RaiseAppState(AppState::Foreground); }).join();
    f.Frames(3);
    EXPECT_EQ(f.log.Count("appOpen.Show"), shown + 1);
}

TEST(AppStateStress, OnAdClosedHandlersComeAndGoFromManyThreadsWhileItIsRaised) {
    AdsFixture f;
    f.Settle();
    const int rounds = Rounds();
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < rounds / 4; ++i) {
                const auto id = AdManager::OnAdClosed.Subscribe([&] { ++calls; });
                AdManager::OnAdClosed.Unsubscribe(id);
            }
        });
    std::thread raiser([&] {
        while (!stop) AdManager::OnAdClosed.Raise();
    });
    for (auto& t : threads) t.join();
    stop = true;
    raiser.join();
    EXPECT_EQ(AdManager::OnAdClosed.handlerCount(), 1u) << "only the empty handler it starts with is left";
    // Still raised from the main thread's interstitial path as before.
    const auto id = AdManager::OnAdClosed.Subscribe([&] { calls = -1000; });
    f.manager->ShowFullBanner(0);
    f.Frames(2);
    f.ads.lastInterstitial->Close();
    EXPECT_EQ(calls.load(), -1000);
    AdManager::OnAdClosed.Unsubscribe(id);
}

// The desktop SDK's own notifier thread, fed by real app pause and resume events.
TEST(AppStateStress, TheDesktopSdkTellsOfEveryPauseAndResumeFromItsOwnThread) {
    auto sdks = LocalSdks::InMemory(nullptr, {}, true, std::chrono::system_clock::from_time_t(1781265600));
    sdks->consent().SetStatus(LocalConsentSdk::Status::Obtained);
    Engine engine;
    Recorder rec(engine);
    sdks->Install(engine.services);
    engine.onFrameEnd = [&] { sdks->queue().RunReady(); };
    AdManager::CreateIfMissing(engine);
    const int rounds = std::max(2, Rounds() / 10);
    for (int i = 0; i < rounds; ++i) {
        engine.QueueAppPause(i % 2 == 0);
        engine.Frame(1.0 / 60.0);
    }
    sdks->ads().WaitForNotifications();
    for (int i = 0; i < 4; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_EQ(rec.Count("log", "\"App State is Background\""), static_cast<std::size_t>((rounds + 1) / 2));
    EXPECT_EQ(rec.Count("log", "\"App State is Foreground\""), static_cast<std::size_t>(rounds / 2));
}

}  // namespace
}  // namespace tf::test
