// How each mode ends a game: the result banner and its timeline, the result step
// that waits for points still flying, the game-over popup, and the two ways out
// (restart and back to the title) with what they record.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "frontend/popup_manager.h"
#include "game_fixture.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;


// TopYellow(1) plus a yellow pair in the bottom-left corner: the board goes on
// after the top row is popped.
std::string TwoGroups() {
    std::string rows = TopYellow(1);
    rows[rows.size() - 11] = '4';
    rows[rows.size() - 10] = '4';
    return rows;
}

std::vector<std::string> NoGroups() {
    std::vector<std::string> rows;
    std::istringstream in(Checkerboard());
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
}

// The last line of a kind at or before a frame.
TraceLine LastUpTo(const Trace& t, const std::string& kind, const std::string& contains, long frame) {
    TraceLine out{-1, 0, "", ""};
    for (const TraceLine& l : t.All(kind, contains))
        if (l.frame <= frame) out = l;
    return out;
}

std::string PopTopLeft() { return "tap 0 9\ntap 0 9\n"; }

// The last `object` dump of NAME at or before `time`.
TraceLine ObjectAt(const Trace& t, const std::string& name, double time) {
    TraceLine best{-1, 0, "", ""};
    for (const TraceLine& l : t.All("object", "\"" + name + "\""))
        if (l.time <= time + 1e-6) best = l;
    return best;
}

std::string DumpEachFrame(const std::string& name, int frames) {
    std::string s;
    for (int i = 0; i < frames; ++i) s += "frames 1\ndump object " + name + "\n";
    return s;
}

// A Move game whose 40 pops each take the same yellow pair in the top-left
// corner; the refill puts a yellow pair back in its place.
std::string MoveGameToItsEnd() {
    std::string s = "mode Move\nboard\n" + TopYellow(0, 2) + "colors " + std::string(80, '4') + "\nscene 1\nwait 4.5\n";
    for (int i = 0; i < 40; ++i) s += PopTopLeft() + "frames 12\n";
    return s;
}

struct BannerCase {
    const char* mode;
    std::string script;  // ends shortly before the banner is due
    int dumpFrames;
    double bannerY;  // where the banner rests while it is out; 0: it never moves
};

TEST(GameEnd, ResultBannerFliesToItsModesHeight) {
    const BannerCase cases[] = {
        {"Move", MoveGameToItsEnd(), 420, 380},
        {"Timed", "mode Timed\nscene 1\nwait 64\n", 360, 380},
        {"Classic", "mode Classic\nboard\n" + TopYellow(0, 2) + "scene 1\nwait 6\n" + PopTopLeft() + "wait 5\n", 600, 200},
        {"OneStage", "mode OneStage\nboard\n" + TopYellow(1) + "scene 1\nwait 1.5\n" + PopTopLeft(), 900, 0},
    };
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(c.mode);
        RunResult t = RunTrace(c.script + "dump object Result Banner\n" + DumpEachFrame("Result Banner", c.dumpFrames));
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_EQ(t.Count("popup-show", "\"Game Over Popup\""), 1u) << "the game ended within the dumps";
        const TraceLine rest = t.First("object", "\"Result Banner\"");
        const double restY = Field(rest.detail, "y");
        ASSERT_FALSE(std::isnan(restY));
        if (c.bannerY == 0) {
            for (const TraceLine& l : t.All("object", "\"Result Banner\"")) {
                EXPECT_EQ(Field(l.detail, "y"), restY) << "frame " << l.frame;
                EXPECT_EQ(Field(l.detail, "x"), Field(rest.detail, "x")) << "frame " << l.frame;
            }
            EXPECT_EQ(t.Count("sound", "\"casual lose\""), 0u);
            EXPECT_EQ(t.Count("sound", "\"fanfare win\""), 0u);
            continue;
        }
        ASSERT_EQ(t.Count("sound", "\"casual lose\""), 1u);
        const double out = t.First("sound", "\"casual lose\"").time;
        // Fully out 1.2 s after it starts, and held there until 2.2 s.
        for (double held : {1.25, 1.7, 2.15}) {
            TraceLine at = ObjectAt(t, "Result Banner", out + held);
            ASSERT_NE(at.frame, -1);
            EXPECT_EQ(Field(at.detail, "y"), c.bannerY) << "at +" << held << " s";
            EXPECT_EQ(Field(at.detail, "x"), 0) << "at +" << held << " s";
        }
        // Back at its resting place before the popup.
        TraceLine back = ObjectAt(t, "Result Banner", t.First("popup-show", "\"Game Over Popup\"").time);
        EXPECT_EQ(Field(back.detail, "y"), restY);
    }
}

struct TimelineCase {
    const char* mode;
    std::string script;
    const char* routine;
    double bannerOut;  // seconds after the routine starts
};

TEST(GameEnd, MoveAndTimedEndTimelines) {
    const TimelineCase cases[] = {
        {"Move", MoveGameToItsEnd(), "MoveGameFinished", 1.0},
        {"Timed", "mode Timed\nscene 1\nwait 64\n", "TimedGameFinished", 0.0},
    };
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.mode);
        RunResult t = RunTrace(c.script + DumpEachFrame("Result Banner", 420));
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_EQ(t.Count("routine-start", c.routine), 1u);
        const TraceLine start = t.First("routine-start", c.routine);
        const double t0 = start.time;
        // The banner flies out with its sound.
        TraceLine lose = t.First("sound", "\"casual lose\"");
        ASSERT_NE(lose.frame, -1);
        EXPECT_NEAR(lose.time - t0, c.bannerOut, 1e-3);
        const double restY = Field(ObjectAt(t, "Result Banner", lose.time - kFrame).detail, "y");
        EXPECT_EQ(Field(ObjectAt(t, "Result Banner", t0 + c.bannerOut + 2.2 - 1e-3).detail, "y"), 380);
        // It starts back 2.2 s after it left and is home 1.2 s later.
        EXPECT_NE(Field(ObjectAt(t, "Result Banner", t0 + c.bannerOut + 2.2 + 0.5).detail, "y"), 380);
        EXPECT_EQ(Field(ObjectAt(t, "Result Banner", t0 + c.bannerOut + 3.4 + 2 * kFrame).detail, "y"), restY);
        // The result step 1.7 s after the banner started back.
        TraceLine pop = t.First("popup-show", "\"Game Over Popup\"");
        ASSERT_NE(pop.frame, -1);
        EXPECT_NEAR(pop.time - t0, c.bannerOut + 3.9, 1e-3);
    }
}

TEST(GameEnd, MoveEndsOnlyAfterItsFortiethPopAndShowsTheWholeScore) {
    RunResult t = RunTrace(MoveGameToItsEnd() + "wait 6\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("routine-start", "MoveGameFinished"), 1u);
    const TraceLine start = t.First("routine-start", "MoveGameFinished");
    // The counter reads 0 in the frame the end begins, not before.
    EXPECT_EQ(t.First("text", "\"Mode Number\" \"0\"").frame, start.frame);
    EXPECT_EQ(t.Count("text", "\"Mode Number\" \"1\""), 1u);
    // Forty pairs of 20 points, every one of them counted in.
    EXPECT_EQ(t.Last("text", "\"Score\" ").detail, "\"Score\" \"800\"");
    EXPECT_EQ(t.State("score"), "800");
    EXPECT_EQ(t.State("gameOver"), "True");
    EXPECT_EQ(t.Count("store-set", "\"bestScore_moves\" 800"), 1u);
}

// The end of a game whose points are still on their way: the popup and the record
// come only once the counter has counted every one of them.
TEST(GameEnd, ResultStepWaitsForPointsStillBeingCounted) {
    struct Case { GameMode mode; const char* routine; const char* key; int lateAtFrame; } cases[] = {
        {GameMode::OneStage, "OneStageGameFinished", "bestScore_1stage", 59},
        {GameMode::Classic, "ClassicGameFinished", "bestScore_classic", 59},
        {GameMode::Move, "MoveGameFinished", "bestScore_moves", 290},
        {GameMode::Timed, "TimedGameFinished", "bestScore_timed", 230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        GameFixture f(c.mode);
        f.SetBoard(NoGroups());
        f.main->_finished = true;
        f.main->timedGameStarted = false;
        f.main->StartCoroutine(c.routine);
        f.Frames(c.lateAtFrame);
        // The last numbers land just before the result step would run.
        f.main->IncreaseScore(5000);
        PopupManager* popups = PopupManager::instance.get();
        ASSERT_NE(popups, nullptr);
        int shownAt = -1;
        for (int i = 0; i < 600 && shownAt < 0; ++i) {
            f.Frames(1);
            if (popups->currentPopup.get() == f.main->gameOverPop) {
                shownAt = i;
                EXPECT_EQ(f.main->_increaseScore, 0);
                EXPECT_EQ(f.main->score, 5000);
                EXPECT_EQ(f.main->gameOverPop->Find("Score")->GetComponent<TextLabel>()->text(), "5000");
                EXPECT_EQ(f.store->GetInt(c.key), 5000);
            } else {
                EXPECT_FALSE(f.store->HasKey(c.key)) << "recorded before the popup, frame " << i;
            }
        }
        EXPECT_GT(shownAt, 20) << "the counter needs a few dozen frames for 5000 points";
    }
}

TEST(GameEnd, GameOverPopupShowsTheFinalScoreOneSecondAfterTheBoardsEnd) {
    RunResult t = RunTrace("mode OneStage\nboard\n" + TopYellow(1) + "scene 1\nwait 1.5\n" + PopTopLeft() +
                       "wait 12\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const TraceLine start = t.First("routine-start", "OneStageGameFinished");
    ASSERT_NE(start.frame, -1);
    const TraceLine pop = t.First("popup-show", "\"Game Over Popup\"");
    EXPECT_NEAR(pop.time - start.time, 1.0, 1e-3);
    // Ten blocks are worth 500; ninety left pay no bonus.
    EXPECT_EQ(t.Last("text", "\"Score\" ").detail, "\"Score\" \"500\"");
    EXPECT_EQ(t.First("text", "\"Score\" ").frame, pop.frame);
    EXPECT_EQ(t.State("popup"), "\"Game Over Popup\"");
    EXPECT_EQ(t.State("finished"), "True");
    EXPECT_EQ(t.State("gameOver"), "True");
}

TEST(GameEnd, AnInterstitialIsAskedForTwoSecondsAfterThePopupOpens) {
    RunResult t = RunTrace("board\n" + TopYellow(1) + "scene 0\nwait 0.5\nclick 1 Stage Button\nclick Play Button\nwait 3\n" +
                       PopTopLeft() + "wait 12\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const TraceLine pop = t.First("popup-show", "\"Game Over Popup\"");
    ASSERT_NE(pop.frame, -1);
    const TraceLine ask = t.First("log", "Ad : ShowFullBanner");
    EXPECT_EQ(ask.frame, pop.frame);
    // With no advert held (this run has no consent), the show step 2 s later says so.
    const TraceLine shown = t.First("error", "Interstitial ad is not ready yet.");
    EXPECT_EQ(shown.frame, pop.frame + 120);
}

TEST(GameEnd, GoingHomeLoadsTheTitleAboutOnePointThreeSecondsAfterTheButton) {
    struct Case { const char* name; std::string setup; } cases[] = {
        {"from the pause popup", "mode Move\nscene 1\nwait 4.5\nclick Pause Button\nwait 0.5\n"},
        {"from the game-over popup", "mode OneStage\nboard\n" + TopYellow(1) + "scene 1\nwait 1.5\n" + PopTopLeft() + "wait 11\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult t = RunTrace(c.setup + "dump state\nclick Home Button\nwait 2\ndump state\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        const TraceLine before = t.First("state");
        ASSERT_NE(t.Count("log", "\"GotoMainMenu\""), 0u);
        const TraceLine loaded = t.First("scene", "0");
        ASSERT_NE(loaded.frame, -1);
        EXPECT_NEAR(loaded.time - before.time, 1.3, 2 * kFrame + 1e-3);
        EXPECT_EQ(t.Count("scene", "0"), 1u);
        EXPECT_EQ(t.State("scene"), "0");
        const TraceLine invoke = t.First("invoke", "\"LoadMainMenu\"");
        EXPECT_NE(invoke.detail.find("delay=0.5"), std::string::npos) << invoke.detail;
    }
}

// Leaving a running game keeps a higher score as the best; leaving once the game
// is over records nothing more.
TEST(GameEnd, RestartOrHomeFromThePauseRecordsAHigherScore) {
    for (const char* button : {"Restart Button", "Home Button"}) {
        SCOPED_TRACE(button);
        RunResult t = RunTrace("mode OneStage\nstore-set bestScore_1stage 100\nboard\n" + TwoGroups() +
                           "scene 1\nwait 1.5\n" + PopTopLeft() + "wait 2\nclick Pause Button\nwait 0.5\ndump state\nclick " +
                           button + "\nwait 0.2\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_EQ(t.State("score", 0), "500");
        ASSERT_EQ(t.Count("scenario-store-set", "\"bestScore_1stage\" 100"), 1u);
        ASSERT_EQ(t.Count("store-set", "\"bestScore_1stage\""), 1u) << "the game's own record only";
        const TraceLine written = t.Last("store-set", "\"bestScore_1stage\"");
        EXPECT_EQ(written.detail, "\"bestScore_1stage\" 500");
        EXPECT_GE(written.frame, t.All("state")[0].frame);
        EXPECT_EQ(t.Count("log", "\"[New Score] : 100 -> 500\""), 1u);
        EXPECT_EQ(t.First("store-save").frame, written.frame);
    }
}

TEST(GameEnd, RestartOrHomeFromTheGameOverPopupRecordsNothingAgain) {
    for (const char* button : {"Restart Button", "Home Button"}) {
        SCOPED_TRACE(button);
        // The stored best is lowered behind the game's back once its result is in,
        // so a second record would show.
        RunResult t = RunTrace("mode OneStage\nboard\n" + TopYellow(1) + "scene 1\nwait 1.5\n" + PopTopLeft() +
                           "wait 11\ndump state\nstore-set bestScore_1stage 0\nclick " + button + "\nwait 0.5\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_EQ(t.State("popup", 0), "\"Game Over Popup\"");
        EXPECT_EQ(t.Count("store-set", "\"bestScore_1stage\""), 1u) << "nothing is written after the game's own record";
        EXPECT_EQ(t.Last("store-set", "\"bestScore_1stage\"").detail, "\"bestScore_1stage\" 500");
        EXPECT_GT(t.Last("scenario-store-set", "\"bestScore_1stage\" 0").frame, t.Last("store-set").frame);
        EXPECT_EQ(t.Count("log", "\"[New Score]"), 1u);
    }
}

TEST(GameEnd, RestartStartsTheSameModeAfresh) {
    struct Case { const char* mode; std::string setup; const char* modeNumber; } cases[] = {
        {"OneStage", "board\n" + TopYellow(1) + "scene 1\nwait 1.5\n" + PopTopLeft() + "wait 11\n", nullptr},
        {"Classic", "board\n" + TopYellow(0, 2) + "scene 1\nwait 6\n" + PopTopLeft() + "wait 16\n", "1000"},
        // Stage 1 won with 2000, the run lost at stage 2.
        {"Classic", "board\n" + TopYellow(2) + "board\n" + TopYellow(0, 2) + "scene 1\nwait 6\n" + PopTopLeft() + "wait 22\n" +
                        PopTopLeft() + "wait 18\n", "1000"},
        {"Move", "scene 1\nwait 4.5\nclick Pause Button\nwait 0.5\n", "40"},
        {"Timed", "scene 1\nwait 20\nclick Pause Button\nwait 0.5\n", "60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        RunResult t = RunTrace(std::string("mode ") + c.mode + "\n" + c.setup + "dump state\nclick Restart Button\nframes 1\ndump state\nwait 8\ndump state\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.Count("log", "\"Restart game\""), 1u);
        EXPECT_EQ(t.State("score", 1), "0");
        EXPECT_EQ(t.State("finished", 1), "False");
        EXPECT_EQ(t.State("gameOver", 1), "False");
        ASSERT_EQ(t.State("popup", 0), std::string(c.mode) == "Move" || std::string(c.mode) == "Timed" ? "\"Pause Popup\"" : "\"Game Over Popup\"");
        EXPECT_EQ(t.Last("routine-start", "\"routineForLayAllBlocks\"").frame, t.First("click", "\"Restart Button\"").frame);
        EXPECT_EQ(t.State("blocks", 2), "100");
        const long restarted = t.All("state")[1].frame;
        if (c.modeNumber) {
            EXPECT_EQ(LastUpTo(t, "text", "\"Mode Number\"", restarted).detail,
                      std::string("\"Mode Number\" \"") + c.modeNumber + "\"");
        }
        if (std::string(c.mode) == "Classic") {
            EXPECT_EQ(t.State("stage", 1), "1");
            EXPECT_EQ(t.State("target", 1), "1000");
            EXPECT_EQ(t.Last("text", "\"Line1\"").detail, "\"Line1\" \"Stage : 1\"");
            EXPECT_EQ(t.Last("text", "\"Line3\"").detail, "\"Line3\" \"1000\"");
        }
    }
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// A lone block selected as the Timed clock runs out: its "cannot pop" line gives
// way to the result instead of staying under the game-over popup.
TEST(GameEnd, TheStatusLineGivesWayToTheResult) {
    std::string board = "board\n";
    for (int r = 0; r < 10; ++r) board += r % 2 ? "0123401234\n" : "1234012340\n";
    RunResult t = RunTrace("mode Timed\n" + board + "scene 1\nwait 6\ntap 0 0\nframes 2\ndump object Selection Tag\nwait 64\n"
                           "dump object Selection Tag\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("popup-show", "\"Game Over Popup\""), 1u);
    auto tags = t.All("object", "\"Selection Tag\"");
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_NE(tags[0].detail.find("cannot pop"), std::string::npos) << tags[0].detail;
    EXPECT_NE(tags[1].detail.find("hidden-or-missing"), std::string::npos) << tags[1].detail;
}

}  // namespace
}  // namespace tf::test
