// The title screen played through scenarios: what Play does with and without a
// saved Classic run, the continue offer, the back key and taps beside a popup, the
// other-games popup and its one draw, the sound switch and the settings popup, and
// the mode buttons.
#include <gtest/gtest.h>

#include <fstream>

#include "scenario_harness.h"

namespace tf::test {
namespace {

// Scenario lines that plant a Classic run at stage 3 with 4200 points. They must stand before
// "scene 0" so the title finds the run when Play is pressed. ClassicGameData is the marker for a
// saved run: it is enough by itself to bring up the continue offer, as the second case of the
// continue-offer test shows.
const char* kSavedRun = "store-set ClassicGameData 1\nstore-set classic_lastStage 3\nstore-set classic_lastScore 4200\n";

// Index of the first line of `kind` containing `contains` at or after `from`; -1 if none.
long IndexOf(const Trace& t, const std::string& kind, const std::string& contains, long from = 0) {
    // A negative `from` turns into a huge unsigned index, so the loop does not run and the answer
    // is -1. A failed search can therefore be passed on as the start of the next one without
    // reading outside the lines.
    for (std::size_t i = static_cast<std::size_t>(from); i < t.lines.size(); ++i)
        if (t.lines[i].kind == kind && t.lines[i].detail.find(contains) != std::string::npos) return static_cast<long>(i);
    // Since -1 is less than any real index, a missing line would satisfy "comes before" checks.
    // Callers that compare positions need to assert that the earlier index was found.
    return -1;
}

// A field "name=value" of the last "title" dump (nth: that dump instead).
std::string TitleField(const Trace& t, const std::string& field, int nth = -1) { return t.Field("title", field, nth); }

// Plain substring match on the detail text. Where a value could be the beginning of a longer one,
// include its closing quote in the text: text="3" does not match text="30".
bool Has(const TraceLine& line, const std::string& text) { return line.detail.find(text) != std::string::npos; }

// Frames run at 60 a second and the start step is frame 1, so 0.5 s falls on frame 31 and 1 s on
// frame 61. The 1.2 s wait is 72 frames, enough to take in both delayed calls.
TEST(Title, StartPlaysTheTitleMusicSignsInAndReappliesTheSoundAfterASecond) {
    RunResult t = RunTrace("scene 0\nwait 1.2\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const TraceLine music = t.First("sound", "\"casual title loop\"");
    EXPECT_EQ(music.frame, 1);
    EXPECT_TRUE(Has(music, "volume=1 pitch=1"));
    EXPECT_EQ(t.First("call", "\"doAutoLogin\"").frame, 31) << "0.5 s after the start step";
    const TraceLine late = t.First("call", "\"lateAudioSetting\"");
    EXPECT_EQ(late.frame, 61) << "1 s after the start step";
    // "bgm" first, then both buses written back to their full on values.
    long bgm = IndexOf(t, "sound", "\"bgm\" volume=1");
    // The index is used as a subscript next, so a missing line has to stop the test here.
    ASSERT_GE(bgm, 0);
    EXPECT_EQ(t.lines[static_cast<std::size_t>(bgm)].frame, 61);
    // Gathers the volume lines of the whole run, not just those after frame 61. The exact
    // comparison thus also proves that nothing wrote a volume before the delayed call, and that
    // both buses are set before either is persisted.
    std::vector<std::string> volumes;
    for (const TraceLine& l : t.All("volume")) volumes.push_back(l.detail);
    EXPECT_EQ(volumes, (std::vector<std::string>{"set \"SFX\" 4", "set \"Bgm\" 2", "persist \"SFX\" 4", "persist \"Bgm\" 2"}));
    EXPECT_GT(IndexOf(t, "volume", "set \"SFX\" 4"), bgm);
    EXPECT_EQ(t.Count("popup-show"), 0u);
}

TEST(Title, PlayInClassicWithoutASavedRunStartsANewRunThroughTheFade) {
    // Continue mode is set to true first, so the False read later can only come from Play having
    // cleared it. The dump is taken one frame after the click, while the fade is still running,
    // and the last second leaves room for the 48 frames before the load.
    RunResult t = RunTrace("continue true\nscene 0\nwait 1.5\nclick Play Button\nframes 1\ndump title\nwait 1\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("popup-show"), 0u);
    EXPECT_EQ(TitleField(t, "main-mode"), "Classic");
    EXPECT_EQ(TitleField(t, "continue"), "False") << "a new run, whatever was set before";
    const TraceLine click = t.First("click", "\"Play Button\"");
    long played = IndexOf(t, "log", "\"OnPlayButton\"");
    long sound = IndexOf(t, "sound", "\"gamestart\"");
    long routine = IndexOf(t, "routine-start", "\"FadeToPlayScene\"");
    // One assertion covers the chain: with `played` at 0 or more, a missing routine or sound gives
    // -1 and fails the "less than" check that follows.
    ASSERT_GE(played, 0);
    EXPECT_LT(played, routine);
    EXPECT_LT(routine, sound) << "the sound is the routine's first step";
    // The scene is asked for after the fade speed, 0.8 s, and loaded at that frame's end.
    const TraceLine request = t.First("scene-request", "1");
    ASSERT_NE(request.frame, -1);
    // 0.8 s at 60 frames a second is 48 frames, counted from the frame of the click.
    EXPECT_EQ(request.frame - click.frame, 48);
    EXPECT_EQ(t.First("scene", "1").frame, request.frame);
}

// The 3 s wait is well beyond the 0.8 s fade, so a load that did not wait for the player's answer
// would already be in the trace.
TEST(Title, PlayInClassicWithASavedRunOffersToContinueFromItsStage) {
    struct Case {
        const char* store;
        const char* shown;
    };
    // The second case stores the marker without a stage: the offer still appears and the missing
    // stage is shown as 0.
    const Case cases[] = {{kSavedRun, "\"3\""}, {"store-set ClassicGameData 1\n", "\"0\""}};
    for (const Case& c : cases) {
        RunResult t = RunTrace(std::string(c.store) + "scene 0\nwait 1.5\nclick Play Button\nwait 3\ndump object Stage Lb\ndump title\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.Count("popup-show", "\"Continue Popup\""), 1u) << c.store;
        EXPECT_TRUE(Has(t.Last("object", "\"Stage Lb\""), "text=" + std::string(c.shown))) << t.Last("object").detail;
        EXPECT_EQ(t.Count("scene-request"), 0u) << "nothing loads before Yes or No";
        EXPECT_EQ(t.Count("sound", "\"gamestart\""), 0u);
        EXPECT_EQ(TitleField(t, "popup"), "\"Continue Popup\"");
    }
}

// Two separate runs from the same saved game, one for each answer. The No run begins with continue
// mode true, so reading False afterwards proves that the button changed it. In both runs the dump
// comes one frame after the answer, before the fade has loaded the game scene.
TEST(Title, YesContinuesTheSavedRunAndNoDeletesItBeforeTheGameLoads) {
    RunResult yes = RunTrace(std::string(kSavedRun) + "scene 0\nwait 1.5\nclick Play Button\nwait 0.5\nclick Yes Button\nframes 1\n"
                                                  "dump title\nwait 1\n");
    ASSERT_EQ(yes.exitCode, 0) << yes.errors;
    EXPECT_EQ(TitleField(yes, "continue"), "True");
    EXPECT_EQ(TitleField(yes, "main-mode"), "Classic");
    EXPECT_EQ(yes.Count("store-delete"), 0u) << "Yes keeps the run";
    EXPECT_EQ(yes.Count("scene", "1"), 1u);

    RunResult no = RunTrace(std::string(kSavedRun) + "continue true\nscene 0\nwait 1.5\nclick Play Button\nwait 0.5\n"
                                                 "click No Button\nframes 1\ndump title\nwait 1\n");
    ASSERT_EQ(no.exitCode, 0) << no.errors;
    EXPECT_EQ(TitleField(no, "continue"), "False");
    long score = IndexOf(no, "store-delete", "\"classic_lastScore\"");
    long stage = IndexOf(no, "store-delete", "\"classic_lastStage\"");
    // Searched from the stage deletion onwards, so a save made earlier in the run cannot be taken
    // for the one that flushes the two deleted values. If the stage deletion is missing, -1 is
    // passed on and this search fails as well.
    long save = IndexOf(no, "store-save", "", stage);
    long marker = IndexOf(no, "store-delete", "\"ClassicGameData\"");
    // The kind is compared whole, so this finds the load itself and not the earlier
    // "scene-request" line.
    long load = IndexOf(no, "scene", "1");
    // All five positions must exist before they are compared; a missing score deletion, for
    // instance, would be -1 and would pass as coming before the stage.
    ASSERT_TRUE(score >= 0 && stage >= 0 && save >= 0 && marker >= 0 && load >= 0) << no.text;
    EXPECT_LT(score, stage);
    EXPECT_LT(stage, save);
    EXPECT_LT(save, marker);
    EXPECT_LT(marker, load) << "the run is gone before the game scene loads";
    // The marker's deletion is not flushed by the title.
    for (long i = marker + 1; i < load; ++i) EXPECT_NE(no.lines[static_cast<std::size_t>(i)].kind, "store-save");
    // Neither choice closes the popup; the scene change removes it.
    EXPECT_EQ(no.Count("popup-close"), 0u);
    EXPECT_EQ(yes.Count("popup-close"), 0u);
}

// A saved Classic run is present in each case, so the absence of the offer is due to the chosen
// mode and not to an empty store. The run also has to survive: starting another mode deletes
// nothing.
TEST(Title, OtherModesNeverOfferToContinueAndLeaveContinueModeAsItWas) {
    struct Case {
        const char* button;
        const char* mode;
        const char* before;
    };
    // Timed is tried with continue mode both true and false, which tells "left as it was" apart
    // from "set to a fixed value".
    const Case cases[] = {{"Timed Button", "Timed", "true"},      {"Moves Button", "Move", "false"},
                          {"1 Stage Button", "OneStage", "true"}, {"Timed Button", "Timed", "false"}};
    for (const Case& c : cases) {
        RunResult t = RunTrace(std::string(kSavedRun) + "continue " + c.before + "\nscene 0\nwait 1.5\nclick " + c.button +
                           "\nclick Play Button\nframes 1\ndump title\nwait 1\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.Count("popup-show"), 0u) << c.button;
        EXPECT_EQ(TitleField(t, "main-mode"), c.mode);
        EXPECT_EQ(TitleField(t, "continue"), std::string(c.before) == "true" ? "True" : "False") << c.button;
        EXPECT_EQ(t.Count("store-delete"), 0u);
        EXPECT_EQ(t.Count("scene", "1"), 1u) << c.button;
    }
}

TEST(Title, TheBackKeyOpensTheQuitPopupOrClosesWhicheverPopupIsOpen) {
    struct Case {
        const char* name;
        std::string setup;
        std::string open;  // commands that open the popup, then enough time for it to grow
        const char* popup;
    };
    // The setup text goes before the common "scene 0". For the other-games case it holds a visit
    // of its own, which makes the common one a return to the title, where the queued draw of 0
    // wins. The popup comes 2 s into that visit, and the waits add up to 4 s.
    const Case cases[] = {
        {"quit", "", "key back\nwait 0.5\n", "Quit Popup"},
        {"continue", kSavedRun, "click Play Button\nwait 0.5\n", "Continue Popup"},
        {"other games", "draws 0\nscene 0\n", "wait 2.5\n", "More Games Popup"},
    };
    for (const Case& c : cases) {
        RunResult t = RunTrace(c.setup + "scene 0\nwait 1.5\n" + c.open + "dump title\nkey back\nwait 0.5\ndump title\n");
        ASSERT_EQ(t.exitCode, 0) << c.name << ": " << t.errors;
        EXPECT_EQ(TitleField(t, "popup", 0), std::string("\"") + c.popup + "\"") << c.name;
        EXPECT_EQ(t.Count("popup-close", c.popup), 1u) << c.name;
        EXPECT_EQ(TitleField(t, "popup", 1), "\"\"") << c.name;
        // The quit case is left out because its own first key press shows the Quit Popup. For the
        // other two, the back key must close what is open without bringing up the quit question.
        if (std::string(c.popup) != "Quit Popup") {
            EXPECT_EQ(t.Count("popup-show", "\"Quit Popup\""), 0u) << c.name;
        }
    }
}

TEST(Title, QuitAsksTheEngineToQuitAndStayClosesThePopup) {
    // The popup is opened twice in one run: Cancel must close it with the quit flag still False,
    // and the second opening must still work and lead to True.
    RunResult t = RunTrace("scene 0\nwait 1.5\nkey back\nwait 0.5\nclick Cancel Button\nwait 0.5\ndump title\n"
                       "key back\nwait 0.5\nclick Quit Button\nframes 1\ndump title\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(TitleField(t, "quit", 0), "False");
    EXPECT_EQ(TitleField(t, "popup", 0), "\"\"");
    EXPECT_EQ(TitleField(t, "quit", 1), "True");
}

// The screen is 540 x 960 pixels: (270, 60) is below every popup, (270, 480) on its panel.
TEST(Title, ATapBesideAPopupClosesItAndATapOnItDoesNot) {
    RunResult t = RunTrace(std::string(kSavedRun) + "scene 0\nwait 1.5\nclick Play Button\nwait 0.5\ntouch 270 480\nwait 0.5\n"
                                                "dump title\ntouch 270 60\nwait 0.5\ndump title\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(TitleField(t, "popup", 0), "\"Continue Popup\"");
    EXPECT_EQ(t.Count("popup-close", "\"Continue Popup\""), 1u);
    EXPECT_EQ(TitleField(t, "popup", 1), "\"\"");
    // Both touches are counted together. The one beside the panel lands on the Hidden Button,
    // which closes the popup; the one on the panel must not reach it, so the total is one.
    EXPECT_EQ(t.Count("click", "\"Hidden Button\""), 1u);
}

// Each visit after the first draws once, unless the popup has already been
// scheduled in this run; a draw of 30 or less shows it 2 s after the visit starts.
TEST(Title, OtherGamesPopupNeverOnTheFirstVisitAndAtMostOncePerRun) {
    struct Case {
        const char* name;
        std::string visits;  // every "scene 0" after the first is a return to the title
        std::size_t shows;
        const char* shownFlag;
    };
    // 30 and 31 sit on either side of the limit. The last two cases separate showing from drawing:
    // a second winning draw shows nothing more once the popup has been scheduled, while a losing
    // 31 does not use up the chance, so the later 5 still shows it.
    const Case cases[] = {
        {"first visit, even with a winning draw queued", "draws 0\nscene 0\nwait 3\n", 0, "False"},
        {"return, draw 30", "scene 0\nwait 1\ndraws 30\nscene 0\nwait 3\n", 1, "True"},
        {"return, draw 31", "scene 0\nwait 1\ndraws 31\nscene 0\nwait 3\n", 0, "False"},
        {"two returns, both winning", "scene 0\nwait 1\ndraws 0\nscene 0\nwait 3\ndraws 0\nscene 0\nwait 3\n", 1, "True"},
        {"31 then 5", "scene 0\nwait 1\ndraws 31\nscene 0\nwait 3\ndraws 5\nscene 0\nwait 3\n", 1, "True"},
    };
    for (const Case& c : cases) {
        RunResult t = RunTrace(c.visits + "dump title\n");
        ASSERT_EQ(t.exitCode, 0) << c.name << ": " << t.errors;
        EXPECT_EQ(t.Count("popup-show", "\"More Games Popup\""), c.shows) << c.name;
        EXPECT_EQ(TitleField(t, "moreGamesShown"), c.shownFlag) << c.name;
        // Holds in the first case too, which has a single visit: the first visit itself clears the
        // flag, and that is how later visits are known to be returns.
        EXPECT_EQ(TitleField(t, "initialSceneLoaded"), "False") << c.name;
        EXPECT_EQ(t.Count("popup-show", "iOS"), 0u) << "the iOS popup is never shown";
        if (c.shows) {
            // 2 s after the start step of the visit that scheduled it.
            const TraceLine scheduled = t.First("invoke", "\"showMoreGamesPop\" delay=2");
            // 2 s at 60 frames a second is 120 frames, measured from the line that scheduled the
            // call, so the check does not depend on how long the earlier visits lasted.
            EXPECT_EQ(t.First("popup-show", "\"More Games Popup\"").frame - scheduled.frame, 120) << c.name;
        }
    }
}

// The way a player comes back: a game, then Home from its pause popup.
TEST(Title, OtherGamesPopupOnAReturnFromTheGame) {
    // The draw of 12 is under the limit of 30, so the return shows the popup. The two waits after
    // Home, 4 s together, have to cover the way back to the title, the 2 s delay and the popup's
    // opening.
    RunResult t = RunTrace("scene 0\nwait 1\nclick Moves Button\nclick Play Button\nwait 6\nclick Pause Button\nwait 0.5\n"
                       "draws 12\nclick Home Button\nwait 1.5\nwait 2.5\ndump title\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("scene", "0"), 2u) << "back on the title";
    EXPECT_EQ(t.Count("popup-show", "\"More Games Popup\""), 1u);
    EXPECT_EQ(TitleField(t, "popup"), "\"More Games Popup\"");
}

TEST(Title, AStoreButtonOpensItsAddressOnlyAsATraceLineHeadless) {
    // The store buttons are on the other-games popup, so the run first returns to the title with a
    // winning draw and waits past its 2 s delay before clicking.
    RunResult t = RunTrace("scene 0\nwait 1\ndraws 0\nscene 0\nwait 2.5\nclick Google Play Button\nclick Play Search Button\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto opened = t.All("open-url");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].detail, "\"https://play.google.com/store/apps/details?id=org.tilefall.game\"");
    EXPECT_EQ(opened[1].detail, "\"https://play.google.com/store/search?q=tilefall&c=apps\"");
    EXPECT_LT(IndexOf(t, "log", "\"OnOtherGameButton:Google Play Button\""), IndexOf(t, "open-url", ""));
}

// Its line first, then the About popup, and nothing else.
TEST(Title, TheInfoButtonWritesItsLineThenShowsTheAboutPopup) {
    // The 1.5 s wait before the click matters: the title's own delayed calls come at 0.5 s and 1
    // s, and their lines would otherwise land after the click and break the check that nothing
    // else follows.
    RunResult t = RunTrace("scene 0\nwait 1.5\nclick Info Button\nwait 1\ndump title\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    long click = IndexOf(t, "click", "\"Info Button\"");
    ASSERT_GE(click, 0);
    // Makes sure the two lines after the click exist before they are read by index.
    ASSERT_LT(static_cast<std::size_t>(click + 2), t.lines.size());
    EXPECT_EQ(t.lines[static_cast<std::size_t>(click + 1)].detail, "\"OnInfoButton\"");
    EXPECT_EQ(t.lines[static_cast<std::size_t>(click + 1)].kind, "log");
    EXPECT_EQ(t.lines[static_cast<std::size_t>(click + 2)].kind, "popup-show");
    EXPECT_EQ(t.lines[static_cast<std::size_t>(click + 2)].detail, "\"About Popup\"");
    for (std::size_t i = static_cast<std::size_t>(click + 3); i < t.lines.size(); ++i)
        EXPECT_EQ(t.lines[i].kind, "title") << "nothing else follows: " << t.lines[i].detail;
}

TEST(Title, ModeButtonsShowTheirTextAndMarkOnlyThePressedButton) {
    struct Case {
        const char* button;
        const char* mode;
        const char* text;
    };
    const Case cases[] = {{"Classic Button", "Classic", "CLASSIC - meet the stage target"},
                          {"Timed Button", "Timed", "TIMED - 60 seconds"},
                          {"Moves Button", "Move", "MOVES - 40 moves"},
                          {"1 Stage Button", "OneStage", "1 STAGE - play only 1 stage"}};
    const char* all[] = {"Classic Button", "Timed Button", "Moves Button", "1 Stage Button"};
    for (const Case& c : cases) {
        // Starting from 1 Stage makes the press of Classic a real change, although Classic is what
        // the title selects by itself.
        std::string s = "scene 0\nwait 0.5\nclick 1 Stage Button\n";
        // Pressed twice: the second press selects it again with the same result.
        s += std::string("click ") + c.button + "\nclick " + c.button + "\nframes 1\ndump title\ndump object Mode Text\n";
        for (const char* b : all) s += std::string("dump object ") + b + "\n";
        RunResult t = RunTrace(s);
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        // Two presses are logged for the button under test. 1 Stage has one more from the opening
        // click, so the comparison adds 1 and expects 3 there.
        EXPECT_EQ(t.Count("log", std::string("\"sender:") + c.button + "\""), 2u + (std::string(c.button) == "1 Stage Button"));
        EXPECT_EQ(t.Last("log", "SetGameMode:").detail, std::string("\"SetGameMode:") + c.mode + "\"");
        EXPECT_EQ(TitleField(t, "mode"), c.mode);
        EXPECT_TRUE(Has(t.Last("object", "\"Mode Text\""), std::string("text=\"") + c.text + "\"")) << c.button;
        // Looks at all four faces, since selecting a button must also unmark the one selected
        // before it.
        for (const char* b : all) {
            bool pressed = std::string(b) == c.button;
            EXPECT_TRUE(Has(t.Last("object", std::string("\"") + b + "\""),
                            pressed ? "sprite=\"ModeFaceSelected\"" : "sprite=\"ModeFaceUnselected\""))
                << c.button << " / " << b;
        }
    }
}

TEST(Title, EveryVisitStartsWithClassicSelected) {
    // Moves is chosen and confirmed on the first visit, so finding Classic on the second shows
    // that the choice is not carried over within a run.
    RunResult t = RunTrace("scene 0\nwait 0.5\nclick Moves Button\nframes 1\ndump title\nscene 0\nframes 2\ndump title\n"
                       "dump object Classic Button\ndump object Moves Button\ndump object Mode Text\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(TitleField(t, "mode", 0), "Move");
    EXPECT_EQ(TitleField(t, "mode", 1), "Classic");
    EXPECT_TRUE(Has(t.Last("object", "\"Classic Button\""), "sprite=\"ModeFaceSelected\""));
    EXPECT_TRUE(Has(t.Last("object", "\"Moves Button\""), "sprite=\"ModeFaceUnselected\""));
    EXPECT_TRUE(Has(t.Last("object", "\"Mode Text\""), "text=\"CLASSIC - meet the stage target\""));
}

// ---- sound

std::vector<std::string> Volumes(const Trace& t, long from = 0) {
    std::vector<std::string> out;
    // Takes in both "set" and "persist" lines, in trace order. A start of -1 gives an empty list,
    // because the cast makes it larger than any index.
    for (std::size_t i = static_cast<std::size_t>(from); i < t.lines.size(); ++i)
        if (t.lines[i].kind == "volume") out.push_back(t.lines[i].detail);
    return out;
}

TEST(TitleSound, TheSwitchMutesAndUnmutesBothBusesInOrder) {
    // The switch is worded the other way round from what one may expect: True means muted. The 1.5
    // s wait lets the delayed sound setting at 1 s finish, so its writes do not mix with those of
    // the two clicks.
    RunResult t = RunTrace("scene 0\nwait 1.5\nclick Sound Toggle\nframes 1\ndump object Sound Toggle/Background\ndump title\n"
                       "click Sound Toggle\nframes 1\ndump object Sound Toggle/Background\ndump title\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    long off = IndexOf(t, "log", "\"OnSoundToggle:True\"");
    long on = IndexOf(t, "log", "\"OnSoundToggle:False\"");
    ASSERT_GE(off, 0);
    ASSERT_GT(on, off);
    // Starts at the first click's log line to leave out the four writes made by the delayed
    // setting. What remains is four lines for muting and four for unmuting, each time set for both
    // buses and then persist for both.
    std::vector<std::string> after = Volumes(t, off);
    EXPECT_EQ(after, (std::vector<std::string>{"set \"SFX\" 0", "set \"Bgm\" 0", "persist \"SFX\" 0", "persist \"Bgm\" 0",
                                               "set \"SFX\" 4", "set \"Bgm\" 2", "persist \"SFX\" 4", "persist \"Bgm\" 2"}));
    auto faces = t.All("object", "\"Sound Toggle/Background\"");
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_TRUE(Has(faces[0], "sprite=\"SoundOffFace\""));
    EXPECT_TRUE(Has(faces[1], "sprite=\"SoundOnFace\""));
    EXPECT_EQ(TitleField(t, "sfx", 0), "0");
    EXPECT_EQ(TitleField(t, "bgm", 0), "0");
    EXPECT_EQ(TitleField(t, "sfx", 1), "4");
    EXPECT_EQ(TitleField(t, "bgm", 1), "2");
}

TEST(TitleSound, TheSettingsCheckboxesTouchOnlyTheirOwnVolume) {
    RunResult t = RunTrace("scene 0\nwait 1.5\nclick Settings Button\nwait 0.5\nclick BGM checkbox\nclick SFX checkbox\n"
                       "click BGM checkbox\nclick SFX checkbox\nframes 1\ndump title\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("log", "\"BGM On : True\""), 1u);
    EXPECT_EQ(t.Count("log", "\"SFX On : True\""), 1u);
    long first = IndexOf(t, "log", "\"OnBGMToggle : False\"");
    ASSERT_GE(first, 0);
    // The lines follow the clicks: music off, effects off, music on, effects on, with each value
    // persisted right after it is set. Switching effects back on here gives 1, not the 4 that the
    // title switch writes.
    EXPECT_EQ(Volumes(t, first), (std::vector<std::string>{"set music 0", "persist music 0", "set \"SFX\" 0",
                                                           "persist \"SFX\" 0", "set music 0.5", "persist music 0.5",
                                                           "set \"SFX\" 1", "persist \"SFX\" 1"}));
    EXPECT_GT(IndexOf(t, "log", "\"OnSFXToggle : False\""), first);
    EXPECT_GE(IndexOf(t, "log", "\"OnBGMToggle : True\""), 0);
    EXPECT_GE(IndexOf(t, "log", "\"OnSFXToggle : True\""), 0);
    // Music volume and the Bgm bus are separate values: the checkbox moves the first between 0 and
    // 0.5, while the title switch moves the second between 0 and 2.
    EXPECT_EQ(TitleField(t, "bgm"), "2") << "the music checkbox leaves the Bgm bus alone";
    EXPECT_EQ(TitleField(t, "music"), "0.5");
    EXPECT_EQ(TitleField(t, "sfx"), "1");
}

TEST(TitleSound, SoundEffectsSwitchedOnInSettingsReadAsOnAtTheNextVisit) {
    // The title switch mutes both buses, then the settings checkbox turns the effects alone back
    // on. The Bgm bus is still 0 at the next visit, yet the switch must read as not muted, so it
    // is the SFX volume that decides its state.
    RunResult t = RunTrace("scene 0\nwait 1.5\nclick Sound Toggle\nclick Settings Button\nwait 0.5\nclick SFX checkbox\n"
                       "click Close Button\nwait 0.5\nscene 0\nframes 2\ndump object Sound Toggle\n"
                       "click Play Button\nwait 1\nframes 2\ndump object Sound Toggle\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("log", "\"SFX On : False\""), 1u) << "the popup reads the muted bus";
    auto toggles = t.All("object", "\"Sound Toggle\"");
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_TRUE(Has(toggles[0], "on=False")) << "title: " << toggles[0].detail;
    EXPECT_TRUE(Has(toggles[1], "on=False")) << "game scene: " << toggles[1].detail;
}

TEST(TitleSound, SoundSwitchedOffStaysOffAfterTheProgramStartsAgain) {
    // Both runs use the same folder, so the volumes written by the first are what the second
    // starts from.
    TempDir dir("title-sound");
    RunResult first = RunTrace("scene 0\nwait 1.5\nclick Sound Toggle\nwait 0.5\n", dir.path.string());
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_TRUE(std::filesystem::exists(dir.path / "audio.cfg")) << "the volumes live beside the save file";
    // A new program run: the title switch starts muted, with no change event of its
    // own, and the game scene's switch agrees.
    RunResult second = RunTrace("scene 0\nframes 2\ndump object Sound Toggle\ndump object Sound Toggle/Background\ndump title\nwait 1.5\n"
                            "dump title\nclick Play Button\nwait 1\nframes 2\ndump object Sound Toggle\n",
                            dir.path.string());
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    auto toggles = second.All("object", "\"Sound Toggle\"");
    // The first dump is from the title two frames after its start, before the delayed sound
    // setting; the second is from the game scene, reached 48 frames after the Play click.
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_TRUE(Has(toggles[0], "on=True")) << toggles[0].detail;
    EXPECT_TRUE(Has(second.First("object", "\"Sound Toggle/Background\""), "sprite=\"SoundOffFace\""));
    EXPECT_EQ(TitleField(second, "sfx", 0), "0");
    EXPECT_EQ(TitleField(second, "sound-toggle", 0), "True");
    // On the title, only lateAudioSetting writes the muted state back.
    const long play = IndexOf(second, "click", "\"Play Button\"");
    // Without this, a missing click would leave the loop below with nothing to check, and it would
    // pass.
    ASSERT_GE(play, 0);
    for (long i = 0; i < play; ++i) EXPECT_FALSE(Has(second.lines[static_cast<std::size_t>(i)], "OnSoundToggle"));
    std::vector<std::string> titleVolumes = Volumes(second);
    // Keeps just the first four writes, as the run goes on into the game scene. Taking the smaller
    // size stops resize from padding a short list with empty strings.
    titleVolumes.resize(std::min<std::size_t>(titleVolumes.size(), 4));
    EXPECT_EQ(titleVolumes, (std::vector<std::string>{"set \"SFX\" 0", "set \"Bgm\" 0", "persist \"SFX\" 0",
                                                      "persist \"Bgm\" 0"}));
    // The comparison above shows what the first writes are; this one shows that they happened
    // while still on the title.
    EXPECT_LT(IndexOf(second, "volume", "persist \"Bgm\" 0"), play);
    // The second dump comes after the delayed setting has run, so the Bgm bus is shown to stay at
    // 0 once that call has written the volumes back.
    EXPECT_EQ(TitleField(second, "bgm", 1), "0");
    EXPECT_TRUE(Has(toggles[1], "on=True")) << "game scene: " << toggles[1].detail;
}

}  // namespace
}  // namespace tf::test
