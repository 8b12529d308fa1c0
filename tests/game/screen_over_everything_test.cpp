// A screen over everything (the consent form, an interstitial, the app-open
// advert) takes every tap and every key while it is shown: the board under it
// takes no move, no key reaches a popup or the game beneath, and the back key
// closes an advert once it may be closed, as its close button does.
#include <gtest/gtest.h>

#include "scenario_harness.h"

namespace tf::test {
namespace {

// A OneStage game of two halves with the app-open advert shown over it (a return
// to the foreground), its three-second countdown running.
const std::string kAppOpenOverTheBoard = "consent yes\nmode OneStage\nboard\n" + Halves() +
                                         "scene 0\nwait 1\nclick 1 Stage Button\nclick Play Button\nwait 3\n"
                                         "app pause\nwait 1\napp resume\nframes 3\ndump object House Ad\n";

std::size_t CountFrom(const Trace& t, long frame, const std::string& kind, const std::string& contains) {
    std::size_t n = 0;
    for (const TraceLine& l : t.All(kind, contains))
        if (l.frame >= frame) ++n;
    return n;
}

TEST(ScreenOverEverything, BoardTapsUnderTheAppOpenAdvertSelectAndPopNothing) {
    RunResult t = RunTrace(kAppOpenOverTheBoard + "tap 0 0\ntap 0 0\nwait 1\ntap 7 3\nwait 1\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_NE(t.First("object", "\"House Ad\"").detail.find("active=True"), std::string::npos) << "the advert shows";
    const long shown = t.FirstFrame("sdk", "ads.appOpen.Show");
    ASSERT_GT(shown, 0);
    EXPECT_EQ(CountFrom(t, shown, "sound", "\"Bubble click\""), 0u);
    EXPECT_EQ(CountFrom(t, shown, "sound", "\"Bubble pop\""), 0u);
}

TEST(ScreenOverEverything, KeysUnderTheAppOpenAdvertReachNothingBeneath) {
    struct Case {
        const char* key;
        const char* kind;      // a trace line the key would cause beneath the advert
        const char* contains;
    } cases[] = {
        {"p", "popup-show", ""},              // the pause popup
        {"back", "popup-show", ""},           // the pause popup, from the back key
        {"m", "log", "OnSoundToggle"},       // the sound switch
        {"ctrl+q", "popup-show", ""},         // the quit popup
        {"h", "hint", "asked"},               // a hint for the board beneath
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RunResult t = RunTrace(kAppOpenOverTheBoard + "key " + c.key + "\nwait 0.5\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        const long shown = t.FirstFrame("sdk", "ads.appOpen.Show");
        ASSERT_GT(shown, 0);
        EXPECT_EQ(CountFrom(t, shown, c.kind, c.contains), 0u) << t.text.substr(t.text.size() > 2000 ? t.text.size() - 2000 : 0);
    }
}

// The consent form wants an answer: no key but those of its focus does anything,
// and the keys of its focus answer it (the title's late sound set-up is over first).
TEST(ScreenOverEverything, TheConsentFormTakesEveryKeyAndItsFocusKeysAnswerIt) {
    RunResult t = RunTrace("consent ask\nscene 0\nwait 1.5\ndump object Consent Form\nkey m\nkey back\nkey ctrl+q\nkey p\n"
                           "wait 0.5\ndump object Consent Form\nkey tab\nkey enter\nwait 0.5\ndump object Consent Form\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const auto dumps = t.All("object", "\"Consent Form\"");
    ASSERT_EQ(dumps.size(), 3u);
    ASSERT_NE(dumps[0].detail.find("active=True"), std::string::npos);
    EXPECT_NE(dumps[1].detail.find("active=True"), std::string::npos);
    for (const TraceLine& l : t.lines) {
        if (l.frame <= dumps[0].frame || l.frame > dumps[1].frame) continue;
        EXPECT_TRUE(l.kind == "object" || l.kind == "fade") << l.kind << " " << l.detail;
    }
    EXPECT_EQ(t.Count("sdk", "consent.answer Consent"), 1u);
    EXPECT_NE(dumps[2].detail.find("hidden-or-missing"), std::string::npos);
}

TEST(ScreenOverEverything, TheBackKeyClosesTheAdvertOnlyOnceItMayBeClosed) {
    RunResult t = RunTrace(kAppOpenOverTheBoard + "key back\nframes 2\ndump object House Ad\nwait 3\nkey back\nframes 3\n"
                           "dump object House Ad\ntap 0 0\nframes 2\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const auto dumps = t.All("object", "\"House Ad\"");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_NE(dumps[1].detail.find("active=True"), std::string::npos) << "the countdown still runs";
    EXPECT_NE(dumps[2].detail.find("hidden-or-missing"), std::string::npos) << "closed as by its close button";
    EXPECT_EQ(t.Count("click", "\"Ad Close Button\""), 1u);
    EXPECT_EQ(t.Count("popup-show"), 0u) << "the back key reached nothing beneath";
    // Once it is gone the board takes taps again.
    EXPECT_EQ(CountFrom(t, dumps[2].frame, "sound", "\"Bubble click\""), 1u);
}

TEST(ScreenOverEverything, EscapeOnTheInterstitialAfterAGameLeavesTheResultAlone) {
    const std::string game = "consent yes\nmode OneStage\nboard\n" + TopYellow(1) +
                             "scene 0\nwait 1\nclick 1 Stage Button\nclick Play Button\nwait 2\ntap 0 9\ntap 0 9\nwait 10.5\n"
                             "dump object House Ad\n";
    RunResult t = RunTrace(game + "key escape\nwait 1\ndump state\nwait 2\nkey escape\nframes 3\ndump object House Ad\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_NE(t.First("object", "\"House Ad\"").detail.find("active=True"), std::string::npos) << "the interstitial shows";
    const long shown = t.FirstFrame("sdk", "ads.interstitial.Show");
    ASSERT_GT(shown, 0);
    EXPECT_EQ(t.Count("click", "\"Home Button\""), 0u);
    EXPECT_EQ(CountFrom(t, shown, "scene-request", ""), 0u);
    EXPECT_EQ(t.State("popup", 0), "\"Game Over Popup\"");
    EXPECT_EQ(t.Count("log", "\"Interstitial Ad full screen content closed.\""), 1u) << "the second press closed it";
    EXPECT_NE(t.Last("object", "\"House Ad\"").detail.find("hidden-or-missing"), std::string::npos);
    EXPECT_EQ(t.State("popup", 1), "\"Game Over Popup\"") << "the result is still there";
}

// Watch: the kept game of two halves, with the app-open advert over it. Consent
// is given only once the game is kept, so no interstitial follows the played game;
// the first return to the foreground loads the advert, the second shows it.
TEST(ScreenOverEverything, EscapeOnAnAdvertOverAWatchedGameDoesNotLeaveIt) {
    const std::string kept = "mode OneStage\nboard\n" + Halves() +
                             "scene 1\nwait 3\ntap 0 0\ntap 0 0\nwait 4\ntap 0 0\ntap 0 0\nwait 14\n"
                             "draws 99\nscene 0\nwait 2\nclick Statistics Button\nwait 1\nclick 1 Stage Tab\n"
                             "consent yes\nclick Watch Button\nwait 1\napp pause\napp resume\nwait 0.5\napp pause\napp resume\n"
                             "frames 3\ndump object House Ad\n";
    RunResult t = RunTrace(kept + "key escape\nframes 3\nwait 3\nkey escape\nwait 30\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("watch", "start"), 1u);
    ASSERT_NE(t.First("object", "\"House Ad\"").detail.find("active=True"), std::string::npos) << "the advert shows";
    EXPECT_EQ(t.Count("watch", "leave"), 0u);
    EXPECT_EQ(t.Count("scene-request", "0"), 1u) << "only the one that opened the title";
    // The second press closed the advert; the watched game waited under it and
    // plays on to the kept result.
    EXPECT_EQ(t.Count("click", "\"Ad Close Button\""), 1u);
    const long shown = t.FirstFrame("sdk", "ads.appOpen.Show"), closed = t.FirstFrame("click", "\"Ad Close Button\"");
    ASSERT_GT(shown, 0);
    for (const TraceLine& l : t.All("watch", "tap ")) EXPECT_FALSE(l.frame >= shown && l.frame <= closed) << l.detail;
    EXPECT_GT(t.FirstFrame("watch", "tap "), closed) << "its first tap was due under the advert";
    EXPECT_EQ(t.Count("watch", "reproduced score=27000"), 1u);
}

}  // namespace
}  // namespace tf::test
