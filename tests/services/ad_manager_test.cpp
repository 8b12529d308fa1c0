// AdManager against scripted SDKs: the consent flow and its stops, the banner,
// the interstitial with its 2 s flag, and the app-open advert with its expiry.
#include <gtest/gtest.h>

#include <thread>

#include "services/ads_fixture.h"

namespace tf::test {
namespace {

using Calls = std::vector<std::string>;

// The SDK calls that show the flow's shape (the many consent questions left out).
Calls Flow(const AdsFixture& f) {
    // CanRequestAds is left out here because it recurs between the loads; its place in the order
    // has a test of its own.
    return f.log.Only({"ads.", "consent.Update", "consent.Load", "banner.", "interstitial.", "appOpen."});
}

// Log entries hold the call name followed by its arguments, so comparing whole entries also checks
// the ad unit and the orientation.
const std::string kInterstitial = "ads.LoadInterstitial tilefall-house/interstitial";
const std::string kAppOpen = "ads.LoadAppOpen tilefall-house/app-open Portrait";

TEST(AdManager, ConsentFlowRunsInOrderAndStopsAtEachOfItsThreeStops) {
    // These calls come before any consent result, so they are expected even when the update itself
    // fails.
    const Calls start = {"ads.SubscribeAppStateChanged", "ads.SetiOSAppPauseOnBackground true", "consent.Update"};
    struct Case {
        const char* name;
        std::function<void(AdsFixture&)> script;
        Calls after;               // the calls after the start
        const char* errorLine;     // the one error line, or null
    } cases[] = {
        {"update error", [](AdsFixture& f) { f.consent.updateError = SdkError{"no network"}; }, {}, "no network"},
        {"form error", [](AdsFixture& f) { f.consent.formError = SdkError{"form unavailable"}; },
         {"consent.LoadAndShowConsentFormIfRequired"}, "form unavailable"},
        {"ads not allowed", [](AdsFixture& f) { f.consent.canRequestAds = false; },
         {"consent.LoadAndShowConsentFormIfRequired"}, nullptr},
        {"allowed", {},
         {"consent.LoadAndShowConsentFormIfRequired", "ads.Initialize", "ads.SetRequestConfiguration tilefall-desktop",
          kAppOpen, kInterstitial, "ads.CreateBanner tilefall-house/banner 320x50 Bottom", "banner.LoadAd", "banner.Hide"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script goes in through the constructor, so a failure is set up before Settle runs
        // the flow. The "allowed" case passes an empty function and keeps the fixture's defaults.
        AdsFixture f(c.script);
        f.Settle();
        Calls want = start;
        want.insert(want.end(), c.after.begin(), c.after.end());
        // Comparing the full list catches a call made after a stop as well as a missing or
        // reordered one.
        EXPECT_EQ(Flow(f), want);
        // A refusal is a normal outcome: with ads not allowed the flow stops just as early, but no
        // error is logged.
        EXPECT_EQ(f.rec.Count("error"), c.errorLine ? 1u : 0u);
        if (c.errorLine) {
            EXPECT_EQ(f.rec.Count("error", c.errorLine), 1u);
        }
        // The flow runs once: nothing more happens later on its own.
        f.Seconds(3);
        EXPECT_EQ(Flow(f), want);
    }
}

TEST(AdManager, TheConsentFlowAsksWhetherAdsMayBeRequestedBeforeEveryLoad) {
    AdsFixture f;
    f.Settle();
    const Calls calls = f.log.Only({"consent.CanRequestAds", "ads.Load", "ads.CreateBanner"});
    // The first question is followed by another question, not a load; the other three each stand
    // directly before a request. A single check at the start of the flow would therefore not pass.
    const Calls want = {"consent.CanRequestAds", "consent.CanRequestAds", kAppOpen, "consent.CanRequestAds", kInterstitial,
                        "consent.CanRequestAds", "ads.CreateBanner tilefall-house/banner 320x50 Bottom"};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(f.rec.Count("log", "\"Loading the interstitial ad.\""), 1u);
    EXPECT_EQ(f.rec.Count("log", "\"Interstitial ad loaded with response : fake response\""), 1u);
    EXPECT_EQ(f.rec.Count("log", "\"Loading banner ad.\""), 1u);
}

TEST(AdManager, WithAdsNotAllowedNoAdvertIsEverRequested) {
    AdsFixture f([](AdsFixture& a) { a.consent.canRequestAds = false; });
    f.Settle();
    int closed = 0;
    // OnAdClosed is reached through the class, not the fixture, and the handler captures a local
    // by reference. It must be unsubscribed before the test returns, or a later raise would write
    // to a dead variable.
    const auto id = AdManager::OnAdClosed.Subscribe([&] { ++closed; });
    // Dropping the calls made by the flow leaves only what the show requests and the return to the
    // foreground cause.
    f.log.Clear();
    f.manager->ShowBannerAd();
    f.manager->HideBannerAd();
    EXPECT_EQ(f.rec.Count("log", "banner"), 0u) << "no banner exists, so nothing is said";
    f.manager->ShowFullBanner(0);
    f.Frames(2);
    EXPECT_EQ(f.rec.Count("error", "\"Interstitial ad is not ready yet.\""), 1u);
    // The event is raised even though nothing was shown, so code that waits for it before going on
    // is not left hanging.
    EXPECT_EQ(closed, 1);
    // The state change is raised on another thread, and the join ensures it has been delivered
    // before the frames run. The log line is checked only after those frames.
    std::thread([&] { f.ads.RaiseAppState(AppState::Foreground); }).join();
    f.Frames(3);
    EXPECT_EQ(f.rec.Count("log", "\"App State is Foreground\""), 1u);
    EXPECT_EQ(f.log.Only({"ads.Load", "ads.CreateBanner", "banner.", "interstitial.", "appOpen."}), Calls{});
    AdManager::OnAdClosed.Unsubscribe(id);
}

TEST(AdManager, ABannerShowsOnlyOnceLoadedAndAlwaysStartsHidden) {
    AdsFixture f;
    // The game scene opened before the consent flow finished: nothing to show yet.
    f.manager->ShowBannerAd();
    // Settle has not run yet, so the early request must pass without touching a banner, and it is
    // not remembered: the list after Settle holds no Show.
    EXPECT_EQ(f.log.Count("banner."), 0u);
    f.Settle();
    EXPECT_EQ(f.log.Only({"banner."}), (Calls{"banner.LoadAd", "banner.Hide"}));
    // The next visit of the game scene shows it; leaving hides it.
    f.manager->ShowBannerAd();
    f.manager->HideBannerAd();
    EXPECT_EQ(f.log.Only({"banner."}), (Calls{"banner.LoadAd", "banner.Hide", "banner.Show", "banner.Hide"}));
    EXPECT_EQ(f.rec.Count("log", "\"Show banner ad.\""), 1u);
    // One of the two comes from the flow, which hides the banner right after loading it; the other
    // comes from the explicit call above.
    EXPECT_EQ(f.rec.Count("log", "\"Hide banner ad.\""), 2u);
    // A second creation destroys the first banner.
    f.manager->CreateBannerView();
    // CreateBannerView can be called while a banner exists: the old one is destroyed, so two never
    // overlap.
    EXPECT_EQ(f.log.Only({"banner.Destroy"}).size(), 1u);
    EXPECT_EQ(f.rec.Count("log", "\"Destroying banner ad.\""), 1u);
}

TEST(AdManager, InterstitialShowsAfterItsDelayAndItsCloseReloadsAndHoldsTheFlagTwoSeconds) {
    AdsFixture f;
    f.Settle();
    int closed = 0;
    const auto id = AdManager::OnAdClosed.Subscribe([&] { ++closed; });
    // Closing loads a replacement, so the advert being shown is held here instead of being read
    // from lastInterstitial later.
    auto first = f.ads.lastInterstitial;
    ASSERT_TRUE(first);
    f.manager->ShowFullBanner(2);
    EXPECT_EQ(f.rec.Count("log", "\"Ad : ShowFullBanner\""), 1u);
    // The two steps bracket the 2 s delay: nothing at 1.9 s, shown by 2.1 s.
    f.Seconds(1.9);
    EXPECT_EQ(f.log.Count("interstitial.Show"), 0u);
    f.Seconds(0.2);
    EXPECT_EQ(f.log.Count("interstitial.Show"), 1u);
    EXPECT_EQ(f.rec.Count("log", "\"Showing interstitial ad.\""), 1u);
    EXPECT_TRUE(f.manager->interstitialOpenFlag);
    f.log.Clear();
    // No frame runs between this call and the next three checks, so the log line, the event, the
    // destroy and the reload must all happen inside the close callback.
    first->Close();
    EXPECT_EQ(f.rec.Count("log", "\"Interstitial Ad full screen content closed.\""), 1u);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.log.Only({"interstitial.Destroy", "ads.LoadInterstitial"}), (Calls{"interstitial.Destroy", kInterstitial}));
    // The flag outlives the advert: still set 1.95 s after the close, cleared by 2.05 s. This is
    // what holds back an app-open advert when the app regains focus.
    f.Seconds(1.95);
    EXPECT_TRUE(f.manager->interstitialOpenFlag);
    f.Seconds(0.1);
    EXPECT_FALSE(f.manager->interstitialOpenFlag);
    AdManager::OnAdClosed.Unsubscribe(id);
}

TEST(AdManager, AnInterstitialThatFailsRaisesOnAdClosedAndLoadsAgain) {
    struct Case {
        const char* name;
        std::function<void(AdsFixture&)> script;
        const char* errorLine;
    } cases[] = {
        {"failed to load, then asked for", [](AdsFixture& a) { a.ads.interstitialLoad = Load::Error; },
         "\"Interstitial ad is not ready yet.\""},
        {"loaded nothing, then asked for", [](AdsFixture& a) { a.ads.interstitialLoad = Load::Nothing; },
         "\"Interstitial ad is not ready yet.\""},
        {"failed to open", [](AdsFixture& a) { a.ads.interstitialFailsToOpen = true; },
         "\"Interstitial ad failed to open full screen content with error : no fill\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsFixture f(c.script);
        f.Settle();
        // Counting from here separates the load made by the flow from the one that the failed show
        // request triggers.
        const std::size_t loads = f.log.Count("ads.LoadInterstitial");
        int closed = 0;
        const auto id = AdManager::OnAdClosed.Subscribe([&] { ++closed; });
        f.manager->ShowFullBanner(0);
        // Even a delay of 0 is given frames to run before the result is checked.
        f.Frames(2);
        EXPECT_EQ(f.rec.Count("error", c.errorLine), 1u);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(f.log.Count("ads.LoadInterstitial"), loads + 1);
        // A failure must not leave the flag set, since a set flag blocks app-open adverts.
        EXPECT_FALSE(f.manager->interstitialOpenFlag);
        AdManager::OnAdClosed.Unsubscribe(id);
    }
    // The same load failure without a show request: it is logged once, and five seconds pass
    // without a retry.
    AdsFixture f([](AdsFixture& a) { a.ads.interstitialLoad = Load::Error; });
    f.Settle();
    EXPECT_EQ(f.rec.Count("error", "\"interstitial ad failed to load an ad with error : no fill\""), 1u);
    f.Seconds(5);
    EXPECT_EQ(f.log.Count("ads.LoadInterstitial"), 1u) << "no new attempt before the next show request";
}

// The app comes back to the foreground; returns whether an app-open advert was shown.
bool ComeBack(AdsFixture& f) {
    // Comparing with the count before the return lets one test call this several times. The three
    // frames below also move time on, which matters to tests that measure seconds.
    const std::size_t before = f.log.Count("appOpen.Show");
    std::thread([&] { f.ads.RaiseAppState(AppState::Foreground); }).join();
    f.Frames(3);
    return f.log.Count("appOpen.Show") > before;
}

TEST(AdManager, NoAppOpenAdvertWhileAnInterstitialIsOpenOrWithinTwoSecondsOfItsClose) {
    AdsFixture f;
    f.Settle();
    f.manager->ShowFullBanner(0);
    f.Frames(2);
    // Without an open interstitial the refusals below would prove nothing, so the test stops here
    // if the flag is not set.
    ASSERT_TRUE(f.manager->interstitialOpenFlag);
    EXPECT_FALSE(ComeBack(f)) << "while the interstitial is open";
    f.ads.lastInterstitial->Close();
    f.Seconds(1.8);
    // The three frames inside ComeBack add about 0.05 s to the 1.8 s, hence 1.85. The next 0.2 s
    // brings the total past 2 s before the last return.
    EXPECT_FALSE(ComeBack(f)) << "1.85 s after it closed";
    f.Seconds(0.2);
    EXPECT_TRUE(ComeBack(f)) << "over 2 s after it closed";
    // The state is logged on all three returns, including the two that show nothing.
    EXPECT_EQ(f.rec.Count("log", "\"App State is Foreground\""), 3u);
}

TEST(AdManager, AnAppOpenAdvertOlderThanFourHoursIsReplacedNotShown) {
    // One minute on either side of the limit: four hours are 240 minutes.
    struct Case { std::chrono::minutes age; bool shown; } cases[] = {{std::chrono::minutes(239), true},
                                                                       {std::chrono::minutes(241), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age.count());
        AdsFixture f;
        f.Settle();
        const std::size_t loads = f.log.Count("ads.LoadAppOpen");
        // Only the clock moves and no frames run, so the age is first noticed on the return
        // itself.
        f.clock.Advance(c.age);
        EXPECT_EQ(ComeBack(f), c.shown);
        // An expired advert is destroyed and a new one requested on that same return, but nothing
        // is shown. A valid one causes no load yet, because its replacement is requested when it
        // closes.
        EXPECT_EQ(f.log.Count("ads.LoadAppOpen"), c.shown ? loads : loads + 1);
        EXPECT_EQ(f.log.Count("appOpen.Destroy"), c.shown ? 0u : 1u);
    }
}

TEST(AdManager, ClosingAnAppOpenAdvertLoadsTheNextAtOnce) {
    AdsFixture f;
    f.Settle();
    // The advert has to be on screen before it can be closed, so a failed first return ends the
    // test.
    ASSERT_TRUE(ComeBack(f));
    const std::size_t loads = f.log.Count("ads.LoadAppOpen");
    f.ads.lastAppOpen->Close();
    EXPECT_EQ(f.log.Count("ads.LoadAppOpen"), loads + 1) << "inside the close event, not a frame later";
    f.Frames(2);
    EXPECT_TRUE(ComeBack(f)) << "the fresh one is shown on the next return";
}

TEST(AdManager, AFailedAppOpenLoadIsSilentAndTheNextReturnAsksAgain) {
    AdsFixture f([](AdsFixture& a) { a.ads.appOpenLoad = Load::Error; });
    f.Settle();
    // Unlike a failed interstitial load, which logs an error, this one leaves no error line.
    EXPECT_EQ(f.rec.Count("error"), 0u);
    EXPECT_FALSE(ComeBack(f));
    // One load comes from the flow and one from the return, which finds nothing to show and asks
    // again.
    EXPECT_EQ(f.log.Count("ads.LoadAppOpen"), 2u);
}

TEST(AdManager, BackgroundNeverShowsAnAdvertAndAPaidEventIsLogged) {
    AdsFixture f;
    f.Settle();
    std::thread([&] { f.ads.RaiseAppState(AppState::Background); }).join();
    f.Frames(3);
    EXPECT_EQ(f.rec.Count("log", "\"App State is Background\""), 1u);
    EXPECT_EQ(f.log.Count("appOpen.Show"), 0u);
    // Both the advert and its handler must exist before the call below, so a missing one ends the
    // test here.
    ASSERT_TRUE(f.ads.lastAppOpen && f.ads.lastAppOpen->OnAdPaid);
    // The event is fired straight on the loaded advert, which shows that the handler is attached
    // at load time and not when the advert is shown.
    f.ads.lastAppOpen->OnAdPaid("EUR", 1500);
    EXPECT_EQ(f.rec.Count("log", "\"App open ad received a paid event. (currency: EUR, value: 1500\""), 1u);
}

TEST(AdManager, ANotificationAfterTheControllerIsGoneReachesNothing) {
    auto f = std::make_unique<AdsFixture>();
    f->Settle();
    // The baseline shows that the later zero comes from an unsubscribe, not from a subscription
    // that was never made.
    EXPECT_EQ(f->ads.subscribers(), 1u);
    f->engine.Destroy(f->manager->gameObject());
    f->Frames(1);
    // A subscription left behind would deliver the next state change to a destroyed controller.
    // The static instance must be cleared too, as the next line checks.
    EXPECT_EQ(f->ads.subscribers(), 0u);
    EXPECT_FALSE(AdManager::instance);
    f->ads.RaiseAppState(AppState::Foreground);
    f->Frames(3);
    // The text names no particular state, so a log line for any state change would fail the test.
    EXPECT_EQ(f->rec.Count("log", "App State"), 0u);
}

}  // namespace
}  // namespace tf::test
