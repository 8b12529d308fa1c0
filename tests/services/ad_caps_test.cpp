// The house adverts' frequency caps: the rule itself over a table of moments, and
// the game's own advert logic running unchanged against them, down to a long
// self-played session in which the window changes focus every minute.
#include <gtest/gtest.h>

#include "game/scenario_harness.h"
#include "platform/sdk/ad_frequency_caps.h"

namespace tf::test {
namespace {

using namespace std::chrono_literals;
using Kind = AdFrequencyCaps::Kind;
const WallClock::time_point kStart = std::chrono::system_clock::from_time_t(1781265600);

TEST(AdFrequencyCaps, AppOpenWaitsTenMinutesThenComesAtMostOncePerHalfHour) {
    struct Step { std::chrono::seconds at; Kind kind; bool allowed; bool show; } steps[] = {
        {0s, Kind::AppOpen, false, false},
        {599s, Kind::AppOpen, false, false},
        {0s, Kind::Interstitial, true, true},  // the grace is the app-open advert's alone
        {600s, Kind::AppOpen, true, true},
        {601s, Kind::AppOpen, false, false},
        {600s + 1799s, Kind::AppOpen, false, false},
        {600s + 1800s, Kind::AppOpen, true, true},
    };
    AdFrequencyCaps caps({}, kStart);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at.count());
        EXPECT_EQ(caps.Allows(s.kind, kStart + s.at), s.allowed);
        if (s.show) caps.Shown(s.kind, kStart + s.at);
    }
}

TEST(AdFrequencyCaps, InterstitialsComeAtMostOnceEveryThreeMinutesAndOffAllowsAll) {
    AdFrequencyCaps caps({}, kStart);
    caps.Shown(Kind::Interstitial, kStart + 30s);
    EXPECT_FALSE(caps.Allows(Kind::Interstitial, kStart + 30s + 179s));
    EXPECT_TRUE(caps.Allows(Kind::AppOpen, kStart + 30s + 11min));  // each kind counts its own
    EXPECT_TRUE(caps.Allows(Kind::Interstitial, kStart + 30s + 180s));
    AdFrequencyCaps::Settings off;
    off.on = false;
    caps.Set(off);
    EXPECT_TRUE(caps.Allows(Kind::Interstitial, kStart + 31s));
    EXPECT_TRUE(caps.Allows(Kind::AppOpen, kStart));
}

// The game asks as always; the capped SDK says the advert cannot be shown, so the
// game's own "not ready" path runs and the next advert is loaded.
TEST(AdFrequencyCaps, TheGameAsksUnchangedAndACappedAdvertIsNotShown) {
    // The self-player closes a shown advert once its countdown is over.
    const std::string trip = "app pause\nwait 1\napp resume\nautoplay 5\n";
    struct Case { const char* name; const char* caps; const char* before; unsigned shown; } cases[] = {
        {"caps off", "", "", 2},
        {"first ten minutes", "ad-caps on\n", "", 0},
        {"after ten minutes, once", "ad-caps on\n", "wait 600\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult t = RunTrace(std::string("consent yes\n") + c.caps + "scene 0\nwait 1\n" + c.before + trip + trip);
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.Count("log", "\"App State is Foreground\""), 2u);
        EXPECT_EQ(t.Count("sdk", "ads.appOpen.Show"), c.shown);
    }
}

// The end of each game asks for an interstitial; with the caps on one shows at most
// every three minutes and the others answer "not ready" at once.
TEST(AdFrequencyCaps, InterstitialsAfterQuickGamesAreSpacedThreeMinutesApart) {
    RunResult t = RunTrace("consent yes\nad-caps on\nscene 0\nwait 1\nclick Timed Button\nautoplay 400\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    std::vector<TraceLine> shown = t.All("log", "\"Interstitial ad full screen content opened.\"");
    ASSERT_GE(shown.size(), 2u);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i].time - shown[i - 1].time, 180.0 - 1e-6);
    EXPECT_GE(t.Count("error", "\"Interstitial ad is not ready yet.\""), 1u);
}

// Fifteen minutes of self-play as the desktop runs it (caps on): the window loses
// and gets back the focus every minute, and is minimised and restored every third
// minute. At most one app-open advert comes of it, and at most five interstitials;
// without the caps the same session shows more of both.
TEST(AdFrequencyCaps, AFifteenMinuteSessionWithFocusChangesShowsAtMostOneAppOpenAdvert) {
    std::string session;
    for (int minute = 1; minute <= 15; ++minute) {
        session += "autoplay 58\napp blur\nframes 60\napp focus\nframes 60\n";
        if (minute % 3 == 0) session += "app pause\nframes 60\napp resume\nframes 60\n";
    }
    struct Case { const char* caps; unsigned most, least; } cases[] = {{"ad-caps on\n", 1, 1}, {"", 99, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caps);
        RunResult t = RunTrace(std::string("consent yes\n") + c.caps + "mode Classic\nscene 0\n" + session);
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_GE(t.lines.back().time, 15 * 60.0);
        EXPECT_EQ(t.Count("log", "\"OnApplicationFocus : False\""), 15u);
        // The game calls Show only for an advert the SDK says can be shown.
        const std::size_t appOpen = t.Count("sdk", "ads.appOpen.Show");
        EXPECT_LE(appOpen, c.most);
        EXPECT_GE(appOpen, c.least);
        // And an interstitial at most every three minutes: five in fifteen.
        const std::size_t interstitials = t.Count("log", "\"Interstitial ad full screen content opened.\"");
        if (*c.caps) {
            EXPECT_LE(interstitials, 5u);
        } else {
            EXPECT_GT(interstitials, 5u);
        }
        EXPECT_GE(t.Count("click", "\"Restart Button\"") + t.Count("click", "\"Play Button\""), 2u) << "no self-play";
    }
}

}  // namespace
}  // namespace tf::test
