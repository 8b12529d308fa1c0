// Playing from the keyboard: the focus ring's order over the title and popups, the
// board cursor taking the road of a tap, the shortcut keys, and the back key with
// the settings popup open.
#include <gtest/gtest.h>

#include "scenario_harness.h"

namespace tf::test {
namespace {

// Turns each key name into its own scenario line, so {"tab", "enter"} becomes "key tab", newline,
// "key enter", newline. The closing newline lets a caller join more scenario lines straight after
// it; the text put before it must end its own line too.
std::string Keys(std::initializer_list<const char*> keys) {
    std::string s;
    for (const char* k : keys) s += std::string("key ") + k + "\n";
    return s;
}

// Each case is a run of its own from the title, so the ring starts hidden and the first key is
// spent on showing it. Only the last focus line of the trace is compared, which is where the whole
// key sequence ended.
TEST(Keyboard, FocusMovesOverTheTitleButtonsInReadingOrderAndByDirection) {
    // The braces in the table initialize each list in place, so the arrays behind the lists live
    // as long as cases does. A Case kept beyond that would point at arrays that are gone.
    struct Case {
        std::initializer_list<const char*> keys;
        const char* focus;
    } cases[] = {
        {{"tab"}, "Play Button"},  // the first key only shows the ring, on Play
        {{"tab", "tab"}, "Daily Button"},
        {{"tab", "tab", "tab"}, "Free Play Button"},  // beside Daily
        {{"tab", "tab", "tab", "tab"}, "Sound Toggle"},
        {{"tab", "shift+tab"}, "1 Stage Button"},
        {{"tab", "tab", "tab", "tab", "tab", "tab", "tab", "tab"}, "Statistics Button"},  // wraps round to the top
        {{"tab", "tab", "tab", "tab", "tab", "tab", "tab", "tab", "tab"}, "Help Button"},
        {{"tab", "up", "up", "right"}, "Timed Button"},
        {{"tab", "down", "right"}, "Free Play Button"},
        {{"tab", "down", "right", "d"}, "Settings Button"},
        {{"tab", "down", "down", "down"}, "Sound Toggle"},  // nothing further down
    };
    for (const Case& c : cases) {
        RunResult t = RunTrace("frames 2\n" + Keys(c.keys));
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        // The trace writes the focused object's name in quotes, so the expected name is quoted as
        // well. The message reads the first key through begin(), so a case needs at least one key.
        EXPECT_EQ(t.Last("focus").detail, std::string("\"") + c.focus + "\"") << *c.keys.begin() << " ... " << c.keys.size();
    }
}

// Tab shows the ring on Play, and up, up, right lead to Timed, the same road as in the case table
// above. The first enter chooses the mode, two downs lead back to Play, and the second enter
// starts the game, which the state dump confirms.
TEST(Keyboard, EnterPressesTheFocusedButtons) {
    RunResult t = RunTrace("frames 2\n" + Keys({"tab", "up", "up", "right", "enter", "down", "down", "enter"}) +
                       "wait 1.5\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("click", "\"Timed Button\""), 1u);
    EXPECT_EQ(t.Count("click", "\"Play Button\""), 1u);
    EXPECT_EQ(t.State("scene"), "1");
    EXPECT_EQ(t.State("mode"), "Timed");
}

// Plays the same board twice, by touch and by keys, and compares the outcomes. Enter and space
// each stand for one tap: the first selects the group with a click sound, the second pops it.
TEST(Keyboard, TheBoardCursorTapsExactlyAsATouchDoes) {
    const std::string start = "mode OneStage\nboard\n" + TopYellow(1) + "scene 1\nwait 1.5\n";
    RunResult touched = RunTrace(start + "tap 4 9\ntap 4 9\nwait 2\ndump board\n");
    // From its start at (4, 5): the first key shows it, four more go up to the top row.
    RunResult keyed = RunTrace(start + Keys({"up", "up", "w", "up", "up", "enter", "space"}) + "wait 2\ndump board\n");
    ASSERT_EQ(keyed.exitCode, 0) << keyed.errors;
    // Five upward keys (w counts as up) give four steps, since the first only shows the cursor:
    // row 5 becomes row 9, and the column stays 4.
    EXPECT_EQ(keyed.Last("cursor").detail, "4 9");
    EXPECT_EQ(keyed.Count("sound", "\"Bubble click\""), 1u);
    EXPECT_EQ(keyed.Count("sound", "\"Bubble pop\""), touched.Count("sound", "\"Bubble pop\""));
    EXPECT_EQ(keyed.Board(), touched.Board());
    // Two runs in which nothing happened would agree as well. The empty top row shows that the
    // blocks really went.
    EXPECT_EQ(keyed.Board().front(), "..........");
}

// The cursor starts at (4, 5). Of eight left keys the first shows it, four take it from column 4
// to column 0, and the last three write no cursor line.
TEST(Keyboard, TheCursorStopsAtTheBoardEdgeAndHidesWhenTheMouseIsUsed) {
    std::string lefts;
    for (int i = 0; i < 8; ++i) lefts += "key left\n";
    RunResult edge = RunTrace("mode OneStage\nscene 1\nwait 1.5\n" + lefts);
    EXPECT_EQ(edge.Last("cursor").detail, "0 5");
    EXPECT_EQ(edge.Count("cursor"), 5u);  // shown, then four steps: the rest stay at the edge
    // The same eight keys park the cursor at (0, 5) before the touch, so the place it returns to
    // differs from its starting place.
    RunResult t = RunTrace("mode OneStage\nscene 1\nwait 1.5\n" + lefts + "touch 5 5\nkey down\nkey down\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.First("cursor").detail, "4 5");  // shown where it was
    // A step past the left edge would give a column below zero, written with a minus sign.
    EXPECT_EQ(t.Count("cursor", "-"), 0u);
    // The mouse hides it; the next key shows it again where it was, the one after moves it.
    auto after = t.All("cursor");
    // Needed before the indexing below: size() is unsigned, so size() - 3 on a shorter list would
    // wrap round to a huge index.
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[after.size() - 3].detail, "none");
    EXPECT_EQ(after[after.size() - 2].detail, "0 5");
    EXPECT_EQ(after.back().detail, "0 4");
}

// A popup opened by a key has its focus on Resume at once, unlike the title, where the first key
// only shows the ring. So a single down reaches Restart; if that key merely showed the ring, enter
// would press Resume instead.
TEST(Keyboard, PausePopupButtonsAreReachedFromTheKeyboard) {
    RunResult t = RunTrace("mode Move\nscene 1\nwait 4.5\n" + Keys({"p"}) + "wait 0.5\n" + Keys({"down", "enter"}) +
                       "wait 1\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("popup-show", "\"Pause Popup\""), 1u);
    EXPECT_EQ(t.First("focus", "Button").detail, "\"Resume Button\"");
    EXPECT_EQ(t.Count("click", "\"Restart Button\""), 1u);
    EXPECT_EQ(t.State("popup"), "\"\"");
}

TEST(Keyboard, ShortcutKeys) {
    struct Case {
        const char* name;
        std::string scenario;
        const char* kind;
        const char* detail;
        // The exact number of trace lines of this kind that match detail. Zero states that the
        // keys must not cause such a line, and a popup that opened twice would fail a case that
        // expects one.
        std::size_t count;
    } cases[] = {
        {"M twice mutes and unmutes", "mode Move\nscene 1\nwait 1\n" + Keys({"m"}) + Keys({"m"}), "log", "\"OnSoundToggle:", 2},
        {"P opens the pause popup", "mode Move\nscene 1\nwait 4.5\n" + Keys({"p"}), "popup-show", "\"Pause Popup\"", 1},
        {"P twice closes it again", "mode Move\nscene 1\nwait 4.5\n" + Keys({"p"}) + "wait 0.5\n" + Keys({"p"}),
         "popup-close", "\"Pause Popup\"", 1},
        {"Ctrl+Q asks on the title", "frames 2\n" + Keys({"ctrl+q"}), "popup-show", "\"Quit Popup\"", 1},
        {"Ctrl+Q asks in a game", "mode Move\nscene 1\nwait 4.5\n" + Keys({"ctrl+q"}), "popup-show", "\"Quit Popup\"", 1},
        {"Q alone is nothing", "frames 2\n" + Keys({"q"}), "popup-show", "", 0},
        {"Ctrl+Q leaves a finished game its game-over popup",
         "mode OneStage\nboard\n" + TopYellow(1) + "scene 1\nwait 1.5\ntap 0 9\ntap 0 9\nwait 11\n" + Keys({"ctrl+q"}),
         "popup-show", "\"Quit Popup\"", 0},
    };
    for (const Case& c : cases) {
        RunResult t = RunTrace(c.scenario);
        ASSERT_EQ(t.exitCode, 0) << c.name << ": " << t.errors;
        EXPECT_EQ(t.Count(c.kind, c.detail), c.count) << c.name;
    }
}

// Ctrl+N and F2: a new game of the mode through the pause popup's restart, asked
// first while a game runs, at once on the game-over popup; on the title, Play.
TEST(Keyboard, NewGameKeysRestartTheModeAskingFirstWhileAGameRuns) {
    const std::string running = "mode Move\nscene 1\nwait 4.5\n";
    // The first tap at (0, 9) selects and the second pops, which ends this one-stage game. The
    // long wait gives the game-over popup time to appear before the key is pressed.
    const std::string finished = "mode OneStage\nboard\n" + TopYellow(1) + "scene 1\nwait 1.5\ntap 0 9\ntap 0 9\nwait 11\n";
    struct Case {
        const char* name;
        std::string scenario;
        // How often the New Game popup opens and how often a restart is logged. 1 and 0 means
        // asked but not restarted, 1 and 1 asked and confirmed, 0 and 1 restarted without a
        // question.
        std::size_t asked, restarted;
    } cases[] = {
        {"Ctrl+N asks", running + Keys({"ctrl+n"}) + "wait 0.5\n", 1, 0},
        {"F2 asks", running + Keys({"f2"}) + "wait 0.5\n", 1, 0},
        {"and New game restarts", running + Keys({"f2"}) + "wait 0.5\nclick New Game Button\nwait 0.5\n", 1, 1},
        {"Keep playing keeps it", running + Keys({"ctrl+n"}) + "wait 0.5\nclick Keep Playing Button\nwait 0.5\n", 1, 0},
        {"from the pause popup too", running + Keys({"p"}) + "wait 0.5\n" + Keys({"ctrl+n"}) + "wait 1\n", 1, 0},
        {"N alone is nothing", running + Keys({"n"}) + "wait 0.5\n", 0, 0},
        {"a finished game starts again at once", finished + Keys({"ctrl+n"}) + "wait 0.5\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult t = RunTrace(c.scenario);
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.Count("popup-show", "\"New Game Popup\""), c.asked);
        EXPECT_EQ(t.Count("log", "\"Restart game\""), c.restarted);
    }
    // The title has no game to restart, so F2 must go through the handler of the Play button, and
    // the last scene loaded must be the game's.
    RunResult title = RunTrace("frames 2\n" + Keys({"f2"}) + "wait 1.5\n");
    ASSERT_EQ(title.exitCode, 0) << title.errors;
    EXPECT_EQ(title.Count("log", "\"OnPlayButton\""), 1u);
    EXPECT_EQ(title.Last("scene").detail.find("1") != std::string::npos, true) << title.Last("scene").detail;
}

// Enter comes with no tab or arrow before it, so the popup must open with its focus already on
// Quit.
TEST(Keyboard, QuitPopupConfirmsFromTheKeyboard) {
    RunResult t = RunTrace("frames 2\n" + Keys({"ctrl+q"}) + "wait 0.5\n" + Keys({"enter"}));
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Last("focus").detail, "\"Quit Button\"");
    EXPECT_EQ(t.Count("click", "\"Quit Button\""), 1u);
}

// The settings popup belongs to the second presenter; the back key used to reach
// only the first and drew the quit popup into the settings.
TEST(Keyboard, BackKeyAndATapBesideItCloseTheSettingsPopupAndNothingElse) {
    struct Case {
        const char* name;
        const char* close;
    } cases[] = {
        {"escape", "key escape\n"},
        {"escape twice while it shrinks", "key escape\nframes 3\nkey escape\n"},
        {"a tap beside it", "touch 20 20\n"},
    };
    // In each case the popup is dumped before and after closing. The double escape sends its
    // second key three frames after the first, and that key must not fall through to the title and
    // ask to quit.
    for (const Case& c : cases) {
        RunResult t = RunTrace(std::string("frames 2\nclick Settings Button\nwait 0.5\ndump object Settings Popup\n") + c.close +
                           "wait 0.5\ndump object Settings Popup\ndump object Settings Dimming\n");
        ASSERT_EQ(t.exitCode, 0) << c.name << ": " << t.errors;
        auto dumps = t.All("object", "Settings Popup");
        ASSERT_EQ(dumps.size(), 2u);
        // Shows that the popup was open to begin with; without this, a click that opened nothing
        // would pass the checks for a hidden popup.
        EXPECT_EQ(dumps[0].detail.find("hidden-or-missing"), std::string::npos) << c.name;
        EXPECT_NE(dumps[1].detail.find("hidden-or-missing"), std::string::npos) << c.name;
        EXPECT_NE(t.Last("object", "Settings Dimming").detail.find("hidden-or-missing"), std::string::npos) << c.name;
        // Opening the settings writes no popup-show line of its own, so a single one here would
        // mean that another popup opened.
        EXPECT_EQ(t.Count("popup-show"), 0u) << c.name;
    }
    // With the settings closed, the back key asks to quit as before.
    RunResult after = RunTrace("frames 2\nclick Settings Button\nwait 0.5\nkey escape\nwait 0.5\nkey escape\n");
    // The first escape is used up by the settings and only the second reaches the title, hence one
    // quit popup and not two.
    EXPECT_EQ(after.Count("popup-show", "\"Quit Popup\""), 1u);
}

// Tab shows the ring on the BGM checkbox and enter switches the music off. Shift+tab then steps
// back to the Close button, and the second enter closes the popup.
TEST(Keyboard, SettingsPopupTogglesAreReachedFromTheKeyboard) {
    RunResult t = RunTrace("frames 2\nclick Settings Button\nwait 0.5\n" + Keys({"tab", "enter", "shift+tab", "enter"}) +
                       "wait 0.5\ndump object Settings Popup\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.First("focus").detail, "\"BGM checkbox\"");
    EXPECT_EQ(t.Count("log", "\"OnBGMToggle : False\""), 1u);
    EXPECT_EQ(t.Count("click", "\"Close Button\""), 1u);
    EXPECT_NE(t.Last("object").detail.find("hidden-or-missing"), std::string::npos);
}

// Tab shows the ring on the Classic tab, right moves it to Timed, enter presses that, and escape
// closes the whole screen.
TEST(Keyboard, TheStatisticsScreensTabsAreReachedFromTheKeyboard) {
    RunResult t = RunTrace("frames 2\nclick Statistics Button\nwait 1\n" + Keys({"tab", "right", "enter", "escape"}) +
                       "wait 1\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.First("focus").detail, "\"Classic Tab\"");
    EXPECT_EQ(t.Count("click", "\"Timed Tab\""), 1u);
    EXPECT_EQ(t.Count("popup-close", "\"Statistics Screen\""), 1u);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// Ctrl+Q asks in the same words on the title and in a game.
TEST(Keyboard, BothQuitPopupsAskAlike) {
    // Both runs dump the same four objects in the same order, so line i of one trace can be
    // compared with line i of the other.
    const std::string dumps = "wait 1\ndump object Quit Popup/Title\ndump object Quit Popup/Quit Caption\n"
                              "dump object Quit Popup/Quit Button/Label\ndump object Quit Popup/Cancel Button/Label\n";
    RunResult title = RunTrace("scene 0\nwait 1\nkey ctrl+q\n" + dumps);
    RunResult game = RunTrace("mode Move\nscene 1\nwait 4.5\nkey ctrl+q\n" + dumps);
    ASSERT_EQ(title.exitCode, 0) << title.errors;
    ASSERT_EQ(game.exitCode, 0) << game.errors;
    // Keeps only what follows "text=", so other details of the two objects may differ. Without
    // that mark, find gives npos and substr throws, which is why the loop asserts that the mark is
    // there before calling this.
    auto text = [](const TraceLine& l) { return l.detail.substr(l.detail.find("text=")); };
    auto a = title.All("object"), b = game.All("object");
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_NE(a[i].detail.find("text="), std::string::npos) << a[i].detail;
        ASSERT_NE(b[i].detail.find("text="), std::string::npos) << b[i].detail;
        EXPECT_EQ(text(a[i]), text(b[i]));
    }
}

}  // namespace
}  // namespace tf::test
