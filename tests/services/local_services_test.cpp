// The desktop's own online services, end to end through the scenario runner and
// directly: sign-in and the two title screens, the local leaderboards, the
// consent form and the house adverts.
#include <gtest/gtest.h>

#include <map>

#include "game/scenario_harness.h"
#include "platform/sdk/local_sdks.h"
#include "platform/sdk/untraced_store.h"

namespace tf::test {
namespace {

// Checks the local games, consent and advert services in two ways. Scenario tests hand RunTrace a
// script, stop if its exit code is not 0, then count trace lines by kind and text or compare the
// frames they fell on. Direct tests build the services over an in-memory store and a queue, whose
// work is done when the test calls RunReady. To stand for a later run, a second service is built
// over the same store. The hand-moved clocks start at this noon, so the expected dates count on
// from 2026-06-12.
const auto kDay = std::chrono::system_clock::from_time_t(1781265600);  // 2026-06-12 12:00 UTC

// The auto login log line, the activation and the authentication request must all fall on frame
// 31, so a slower start or one split over two frames fails.
TEST(LocalGames, TheTitleSignsInAfterHalfASecondAndItsButtonsOpenTheScreens) {
    struct Case { const char* button; const char* call; const char* screen; } cases[] = {
        {"Leaderboard Button", "games.ShowLeaderboardUI", "\"Leaderboard Screen\""},
        {"Achievements Button", "games.ShowAchievementsUI", "\"Achievements Screen\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        RunResult t = RunTrace(std::string("scene 0\nwait 1\nclick ") + c.button + "\nwait 0.5\nkey back\nwait 0.5\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.First("log", "\"doAutoLogin\"").frame, 31);
        EXPECT_EQ(t.First("sdk", "games.Activate").frame, 31);
        EXPECT_EQ(t.First("sdk", "games.Authenticate").frame, 31);
        EXPECT_EQ(t.Count("sdk", c.call), 1u);
        EXPECT_EQ(t.Count("popup-show", c.screen), 1u);
        // The back key closes the screen, and does not ask to quit.
        EXPECT_EQ(t.Count("popup-close", c.screen), 1u);
        EXPECT_EQ(t.Count("popup-show", "\"Quit Popup\""), 0u);
    }
}

// One run covers both halves. The first Achievements click comes while signed in and accounts for
// the single ShowAchievementsUI call; after signed-in false both buttons still log their clicks
// but open nothing.
TEST(LocalGames, ScreensAreClosedByTheirButtonAndSkippedWhenSignedOut) {
    RunResult t = RunTrace("scene 0\nwait 1\nclick Achievements Button\nwait 0.5\nclick Close Button\nwait 0.5\n"
                       "signed-in false\nframes 2\nclick Leaderboard Button\nclick Achievements Button\nwait 0.5\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("popup-close", "\"Achievements Screen\""), 1u);
    EXPECT_EQ(t.Count("log", "\"OnRankingButton\""), 1u);
    EXPECT_EQ(t.Count("log", "\"OnAchievementButton\""), 2u);
    EXPECT_EQ(t.Count("sdk", "games.ShowLeaderboardUI"), 0u);
    EXPECT_EQ(t.Count("sdk", "games.ShowAchievementsUI"), 1u);
}

struct Service {
    std::unique_ptr<LocalSdks> sdks = LocalSdks::InMemory(nullptr, {}, true, kDay);
    // The cast gives the tests the local class, whose Leaderboard they read. It is unchecked, so
    // it holds only while InMemory builds a LocalGamesService.
    LocalGamesService& games() { return static_cast<LocalGamesService&>(sdks->games()); }
    // Authenticate finishes through the queue, so the queue is run twice before the state is
    // checked. A failed ASSERT leaves just this helper, so the calling test would go on signed
    // out.
    void SignIn() {
        games().Authenticate({});
        sdks->queue().RunReady();
        sdks->queue().RunReady();
        ASSERT_TRUE(games().IsAuthenticated());
    }
};

TEST(LocalGames, ALeaderboardKeepsTheTwentyBestWithTheirDates) {
    Service s;
    s.SignIn();
    // Scores rise by 100 a day, so 100 is dated 2026-06-12 and 2500, the 25th, falls 24 days later
    // on 2026-07-06. The clock moves after each report, which leaves it at 2026-07-07 for the
    // extra 2500.
    for (int i = 1; i <= 25; ++i) {
        s.games().ReportScore(i * 100, "board", {});
        s.sdks->manualClock()->Advance(std::chrono::hours(24));
    }
    s.games().ReportScore(2500, "board", {});  // equal to the best: ranks below it
    LeaderboardView v = s.games().Leaderboard("board");
    ASSERT_EQ(v.entries.size(), 20u);
    EXPECT_EQ(v.entries[0].score, 2500);
    EXPECT_EQ(v.entries[0].date, "2026-07-06") << "the earlier of two equal scores first";
    EXPECT_EQ(v.entries[1].score, 2500);
    EXPECT_EQ(v.entries[1].date, "2026-07-07");
    // 26 scores went in and 20 stay, so the six lowest, 100 to 600, are gone. With 2500 in the
    // list twice, entry 19 is 2500 - 18 * 100 = 700.
    EXPECT_EQ(v.entries[19].score, 700);
    EXPECT_TRUE(s.games().Leaderboard("other").entries.empty());
}

TEST(LocalGames, SignedOutReportsKeepNothingAndAnUnlockKeepsItsFirstDateInTheStore) {
    MainThreadQueue q;
    UntracedStore store(CreateMemoryStore());
    ManualWallClock clock(kDay);
    GamesCatalogue cat;
    cat.boards = {{"board", "Board"}};
    cat.achievements = {{"a1", "First", "one"}, {"a2", "Second", "two"}};
    // Services made here share the queue, store and clock by pointer, so a second one sees what
    // the first has saved. Those three are declared before the services and so outlive them.
    auto make = [&](bool signInSucceeds) {
        LocalGamesServiceOptions g;
        g.queue = &q;
        g.store = &store;
        g.clock = &clock;
        g.catalogue = cat;
        g.signInSucceeds = signInSucceeds;
        return std::make_unique<LocalGamesService>(std::move(g));
    };
    auto first = make(true);
    // Reports sent before sign-in are dropped, not held back for later: a1 is still locked after
    // Authenticate, until a full 100 is reported again.
    first->ReportScore(900, "board", {});
    first->ReportProgress("a1", 100, {});
    EXPECT_TRUE(first->Leaderboard("board").entries.empty()) << "not signed in yet";
    EXPECT_FALSE(first->Achievements()[0].unlocked);
    first->Authenticate({});
    q.RunReady();
    q.RunReady();
    first->ReportProgress("a1", 50, {});
    EXPECT_FALSE(first->Achievements()[0].unlocked) << "half way is not unlocked";
    first->ReportProgress("a1", 100, {});
    // Two days pass before the unlock is reported again. The date read at the end must still be
    // 2026-06-12, not 2026-06-14, so a repeat must not overwrite the first.
    clock.Advance(std::chrono::hours(48));
    first->ReportProgress("a1", 100, {});
    // A later run over the same store, whatever its sign-in.
    auto later = make(false);
    // This service never calls Authenticate, yet it reads the unlock: reporting needs a sign-in,
    // reading does not. Locked achievements are listed too, with an empty date.
    const auto a = later->Achievements();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(a[0].unlocked);
    EXPECT_EQ(a[0].date, "2026-06-12");
    EXPECT_FALSE(a[1].unlocked);
    EXPECT_EQ(a[1].date, "");
}

TEST(LocalConsent, TheFormShowsOnFirstRunAndItsAnswerIsRemembered) {
    struct Case { const char* button; bool adsLoaded; } cases[] = {{"Consent Button", true}, {"Do Not Consent Button", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        RunResult t = RunTrace(std::string("consent ask\nscene 0\nwait 1\nclick ") + c.button +
                           "\nwait 1\ndump object Consent Form\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.Count("sdk", "consent.form shown"), 1u);
        EXPECT_EQ(t.Count("sdk", "ads.Initialize"), c.adsLoaded ? 1u : 0u);
        EXPECT_EQ(t.Count("sdk", "ads.LoadInterstitial"), c.adsLoaded ? 1u : 0u);
        EXPECT_EQ(t.Count("object", "\"Consent Form\" hidden-or-missing"), 1u);
    }
    // A later run finds the answer and shows no form.
    MainThreadQueue q;
    UntracedStore store(CreateMemoryStore());
    // The null third argument leaves no screen to show a form on, so a request that needed the
    // form would come back with an error.
    LocalConsentSdk first(q, store, nullptr);
    first.SetStatus(LocalConsentSdk::Status::Refused);
    LocalConsentSdk later(q, store, nullptr);
    bool answered = false;
    // The flag starts false and turns true on a call without an error, so the test also fails if
    // the callback never runs.
    later.LoadAndShowConsentFormIfRequired([&](MaybeError e) { answered = !e; });
    q.RunReady();
    q.RunReady();
    EXPECT_TRUE(answered) << "no form needed, so no error for want of a screen";
    EXPECT_FALSE(later.CanRequestAds());
}

TEST(LocalConsent, TheFormTakesTheBackKeyAsTheSdksOwnScreenWould) {
    // The back key under the form neither opens the quit popup behind it nor leaves
    // one there for when the form is answered.
    RunResult t = RunTrace("consent ask\nscene 0\nwait 1\nkey back\nwait 0.5\nkey back\nwait 0.5\n"
                           "click Do Not Consent Button\nwait 1\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("sdk", "consent.form shown"), 1u);
    EXPECT_EQ(t.Count("popup-show", ""), 0u) << "a popup opened behind the consent form";
}

TEST(LocalConsent, TheSettingsPopupShowsTheFormAgainAndChangesTheAnswer) {
    RunResult t = RunTrace("consent no\nscene 0\nwait 1\nclick Settings Button\nwait 0.5\nclick Privacy Button\nwait 0.5\n"
                       "click Consent Button\nwait 0.5\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    // With a refusal on record the start shows no form, so the one counted here is the one the
    // Privacy Button opened.
    EXPECT_EQ(t.Count("sdk", "consent.form shown"), 1u);
    EXPECT_EQ(t.Count("sdk", "consent.answer Consent"), 1u);
    // The flow already stopped for this run: adverts load again from the next show request on.
    EXPECT_EQ(t.Count("sdk", "ads.Initialize"), 0u);
}

// Consent is given up front so that adverts may load and no form covers the buttons. The board is
// fixed before the title loads, then the clicks lead into a one-stage game. The text ends with a
// line end because the tests append their own commands.
const std::string kOneStageGame =
    "consent yes\nmode OneStage\nboard\n" + TopYellow(1) + "scene 0\nwait 1\nclick 1 Stage Button\nclick Play Button\nwait 2\n";

// The expected height is worked out as 50 * 1155.2 / 960 = 60.17 units, half of which is 30.08.
// The bottom edge is at -1155.2 / 2 = -577.6, so the centre lies at -547.52, and the search
// compares its leading digits.
TEST(HouseAds, TheBannerShowsAtTheBottomOfTheGameSceneOnly) {
    RunResult t = RunTrace(kOneStageGame + "dump object House Banner\nscene 0\nwait 1.5\ndump object House Banner\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto dumps = t.All("object", "\"House Banner\"");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NE(dumps[0].detail.find("active=True"), std::string::npos) << dumps[0].detail;
    // 50 pixels of a 960-pixel screen showing 1155.2 world units: its centre 30 units above the bottom edge.
    EXPECT_NE(dumps[0].detail.find("y=-547.5"), std::string::npos) << dumps[0].detail;
    EXPECT_NE(dumps[1].detail.find("hidden-or-missing"), std::string::npos) << dumps[1].detail;
}

TEST(HouseAds, ABannerSwitchedOffInTheSettingsStaysHiddenOnTheNextVisit) {
    RunResult t = RunTrace(kOneStageGame + "house-ads off\ndump object House Banner\nscene 1\nwait 1\ndump object House Banner\n"
                       "house-ads on\nscene 1\nwait 1\ndump object House Banner\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto dumps = t.All("object", "\"House Banner\"");
    // The middle dump follows a fresh load of scene 1 with the adverts off. After house-ads on,
    // the scene is loaded once more before the banner is expected back.
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_NE(dumps[0].detail.find("hidden-or-missing"), std::string::npos) << dumps[0].detail;
    EXPECT_NE(dumps[1].detail.find("hidden-or-missing"), std::string::npos) << "the game's ShowBannerAd does not bring it back";
    EXPECT_NE(dumps[2].detail.find("active=True"), std::string::npos) << dumps[2].detail;
}

TEST(HouseAds, AnInterstitialFollowsTheGameEndAndClosesOnlyAfterItsCountdown) {
    // The advert shows about 13.4 s in; half a second later its countdown still runs.
    RunResult t = RunTrace(kOneStageGame + "tap 0 9\ntap 0 9\nwait 10.5\ndump object House Ad\nclick Ad Close Button\nframes 2\n"
                       "dump object House Ad\nwait 3\nclick Ad Close Button\nframes 3\ndump object House Ad\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const TraceLine popup = t.First("popup-show", "\"Game Over Popup\"");
    // A line that is not in the trace has frame -1. Stopping here keeps the next check from
    // comparing with -1 + 120 = 119.
    ASSERT_NE(popup.frame, -1);
    EXPECT_EQ(t.First("sdk", "ads.interstitial.Show").frame, popup.frame + 120);
    auto dumps = t.All("object", "\"House Ad\"");
    // The dumps bracket two clicks on the same button: before the first, after it with the
    // countdown running, and after the second, 3 seconds on, which closes the advert.
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_NE(dumps[0].detail.find("active=True"), std::string::npos);
    EXPECT_NE(dumps[1].detail.find("active=True"), std::string::npos) << "a click during the countdown does nothing";
    EXPECT_NE(dumps[2].detail.find("hidden-or-missing"), std::string::npos);
    EXPECT_EQ(t.Count("log", "\"Interstitial Ad full screen content closed.\""), 1u);
    EXPECT_EQ(t.Count("sdk", "ads.LoadInterstitial"), 2u) << "the next one is loaded at once";
}

// The call to action works at once (no countdown): it closes the advert and takes
// the player to the advertised mode: on the title that mode is chosen, in the game
// scene a game of it starts.
TEST(HouseAds, TheCallToActionClosesTheAdvertAndTakesThePlayerToItsMode) {
    struct Case { const char* where; std::string scenario; } cases[] = {
        {"title", "consent yes\nscene 0\nwait 1\napp pause\nwait 1\napp resume\nframes 3\n"},
        {"game", kOneStageGame + "tap 0 9\ntap 0 9\nwait 10.5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        RunResult t = RunTrace(c.scenario + "dump object House Ad/Ad Headline\nclick Ad Play\nwait 2\ndump title\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        const std::string headline = t.First("object", "\"House Ad/Ad Headline\"").detail;
        const TraceLine chosen = t.First("log", "\"Advertised mode:");
        ASSERT_NE(chosen.frame, -1);
        // The detail keeps its quotes, so the cut starts after the colon and drops the closing
        // quote. For Timed the quoted text is 23 characters long with the colon at 16, which
        // leaves 23 - 16 - 2 = 5 characters.
        const std::string mode = chosen.detail.substr(chosen.detail.find(':') + 1, chosen.detail.size() - chosen.detail.find(':') - 2);
        // The advert named the mode it leads to.
        const std::map<std::string, std::string> words = {{"Classic", "CLASSIC"}, {"Timed", "TIMED"}, {"Move", "MOVES"}, {"OneStage", "ONE STAGE"}};
        // The lookup with at throws on a mode missing from the table, so a new advertised mode
        // fails here until its lettering is added.
        EXPECT_NE(headline.find("lettering=\"" + words.at(mode) + "\""), std::string::npos) << headline;
        EXPECT_EQ(t.Count("sdk", ".clicked"), 1u);
        EXPECT_EQ(t.First("sdk", ".closed").frame, chosen.frame);
        const std::string title = t.Last("title").detail;
        if (std::string(c.where) == "title") {
            EXPECT_EQ(t.First("log", "\"SetGameMode:" + mode + "\"").frame, chosen.frame);
            // The space after the mode ends the value, so a longer name that merely begins with
            // the mode cannot match.
            EXPECT_NE(title.find("scene=0 mode=" + mode + " "), std::string::npos) << title;
        } else {
            EXPECT_NE(t.Last("scene").frame, -1);
            EXPECT_GT(t.Last("scene").frame, chosen.frame) << "a new game scene";
            EXPECT_NE(mode, "OneStage") << "the advert must lead elsewhere for the test to show the change";
            EXPECT_NE(title.find("main-mode=" + mode + " "), std::string::npos) << title;
        }
    }
}

TEST(HouseAds, SwitchedOffNothingShowsAndLoadsFailWithAReason) {
    // The switch comes before the shared script, so the very first load already fails. The run
    // then ends a game and waits long enough for the delayed interstitial to be asked for.
    RunResult t = RunTrace("house-ads off\n" + kOneStageGame + "dump object House Banner\ntap 0 9\ntap 0 9\nwait 14\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_NE(t.First("object", "\"House Banner\"").detail.find("hidden-or-missing"), std::string::npos);
    // At the start, and again when the game end asks for one.
    EXPECT_EQ(t.Count("error", "\"interstitial ad failed to load an ad with error : house adverts are switched off\""), 2u);
    EXPECT_EQ(t.Count("error", "\"Interstitial ad is not ready yet.\""), 1u);
    EXPECT_EQ(t.Count("sdk", "ads.interstitial.Show"), 0u);
}

TEST(HouseAds, AReturnToTheForegroundShowsTheAppOpenAdvertUnlessItIsStale) {
    struct Case { const char* clock; bool shown; } cases[] = {{"", true}, {"device-clock 4.1\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        RunResult t = RunTrace(std::string("consent yes\nscene 0\nwait 1\n") + c.clock + "app pause\nwait 1\napp resume\nframes 3\n"
                           "dump object House Ad\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.Count("log", "\"App State is Background\""), 1u);
        EXPECT_EQ(t.Count("log", "\"App State is Foreground\""), 1u);
        EXPECT_EQ(t.Count("sdk", "ads.appOpen.Show"), c.shown ? 1u : 0u);
        // A stale advert is replaced instead of shown, hence the second load. The shown one is
        // still open when the run ends, with no further load so far.
        EXPECT_EQ(t.Count("sdk", "ads.LoadAppOpen"), c.shown ? 1u : 2u);
        EXPECT_EQ(t.First("object", "\"House Ad\"").detail.find("active=True") != std::string::npos, c.shown);
    }
}

// The window losing the keyboard focus is not the app going to the background: no
// app-state notification, so getting the focus back shows no app-open advert. The
// game still saves on the focus loss.
TEST(HouseAds, AFocusChangeIsNoReturnToTheForeground) {
    RunResult t = RunTrace("consent yes\nmode Timed\nscene 1\nwait 3\napp blur\nwait 1\napp focus\nframes 3\n"
                           "app blur\napp focus\nframes 3\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("log", "\"App State is Foreground\""), 0u);
    EXPECT_EQ(t.Count("log", "\"App State is Background\""), 0u);
    EXPECT_EQ(t.Count("sdk", "ads.appOpen.Show"), 0u);
    EXPECT_EQ(t.Count("log", "\"OnApplicationPause : True\""), 0u);
    ASSERT_EQ(t.Count("log", "\"OnApplicationFocus : False\""), 2u);
    const TraceLine blurred = t.First("log", "\"OnApplicationFocus : False\"");
    // The lines are scanned by hand because the save must fall in the very frame of the first
    // focus loss, and Count does not look at frames. The ASSERT above makes sure that there is
    // such a frame.
    bool savedThen = false;
    for (const TraceLine& l : t.lines)
        if (l.kind == "store-save" && l.frame == blurred.frame) savedThen = true;
    EXPECT_TRUE(savedThen) << "no save on the focus loss";
}

}  // namespace
}  // namespace tf::test
