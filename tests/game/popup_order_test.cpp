// The title's own popups wait for what is already over the screen: the how-to-play
// guide for the consent form of a first start, the other-games popup for a games
// service screen the player opened; each opens once that is gone.
#include <gtest/gtest.h>

#include "scenario_harness.h"

namespace tf::test {
namespace {

TEST(PopupOrder, TheTitlesOwnPopupsWaitForWhatIsAlreadyOverTheScreen) {
    struct Case {
        const char* name;
        std::string before;  // until the title's popup is due, something else is shown
        std::string after;   // then that is closed
        const char* popup;
        const char* over;    // what it must not open over: a popup's name, or "" for the consent form
    };
    const Case cases[] = {
        {"guide after the consent form", "consent ask\nstore-delete guide_shown\nscene 0\nwait 2\n",
         "click Consent Button\nwait 1.5\n", "Guide Popup", ""},
        {"other games after the leaderboard", "signed-in true\nscene 0\nwait 1\ndraws 0\nscene 0\nwait 0.5\n"
                                              "click Leaderboard Button\nwait 2.5\n",
         "key back\nwait 2\n", "More Games Popup", "Leaderboard"},
    };
    for (const Case& c : cases) {
        RunResult t = RunTrace(c.before + "dump title\n" + c.after + "dump title\n");
        ASSERT_EQ(t.exitCode, 0) << c.name << ": " << t.errors;
        const std::string shown = std::string("\"") + c.popup + "\"";
        const TraceLine firstDump = t.First("title");
        const TraceLine opened = t.First("popup-show", shown);
        ASSERT_NE(opened.frame, -1) << c.name << ": never opened";
        EXPECT_GT(opened.frame, firstDump.frame) << c.name << ": opened while the other was still shown";
        if (*c.over) {
            const TraceLine closed = t.First("popup-close", c.over);
            ASSERT_NE(closed.frame, -1) << c.name;
            EXPECT_GE(opened.frame, closed.frame) << c.name;
        } else {
            EXPECT_GT(opened.frame, t.First("click", "\"Consent Button\"").frame) << c.name;
        }
        EXPECT_EQ(t.Count("popup-show", shown), 1u) << c.name;
    }
}

}  // namespace
}  // namespace tf::test
