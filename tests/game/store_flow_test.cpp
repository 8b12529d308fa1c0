// What the game keeps on the device: each mode's best score, the Classic run saved
// at every stage clear and resumed from the title, and the flush when the app goes
// to the background.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "game_fixture.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {


// One yellow group of 95 blocks (45125 points); the five blocks left close up into
// 0 1 0 1 0 on the bottom row and pay a bonus of 1500.
std::string BigGroupWithBonus() {
    // Nine full rows give 90 blocks and the bottom row "0414041404" adds five, so the group counts
    // 95 and pays 5 * 95 * 95 = 45125. The blocks left between them alternate in colour once they
    // close up, so no two equal neighbours remain to pop.
    std::string rows;
    for (int r = 0; r < 9; ++r) rows += std::string(10, '4') + "\n";
    return rows + "0414041404\n";
}

// TopYellow(1) and a yellow pair in the bottom-left corner.
std::string TwoGroups() {
    std::string rows = TopYellow(1);
    // Ten cells and a newline make 11 characters a row, so size() - 11 is the first cell of the
    // last row and size() - 10 the second; on a board of 110 characters these are indices 99 and
    // 100. This relies on TopYellow ending its last row with a newline.
    rows[rows.size() - 11] = '4';
    rows[rows.size() - 10] = '4';
    return rows;
}

std::string Pop(int x, int y) {
    // One pop is two taps on the same cell. y counts from the bottom: Pop(0, 9) hits the top row
    // and Pop(0, 0) the bottom-left corner.
    std::string tap = "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return tap + tap;
}

// Three Classic stages won: 2000 after stage 1, 4000 after stage 2, and after
// stage 3 4000 + 45125 + a bonus of 1500 = 50625; the run then lays in stage 4.
std::string ThreeStagesWon() {
    // The boards are used up one per stage, so their order is the order of the stages. Each of the
    // two 20-block groups pays 5 * 20 * 20 = 2000. The waits of 22 seconds cover the clear and the
    // start of the next stage; a shorter wait risks tapping before the new board is ready. No
    // board is given for stage 4, so don't rely on its layout.
    return "mode Classic\nboard\n" + TopYellow(2) + "board\n" + TopYellow(2) + "board\n" + BigGroupWithBonus() +
           "scene 1\nwait 6\n" + Pop(0, 9) + "wait 22\n" + Pop(0, 9) + "wait 22\n" + Pop(5, 5) + "wait 25\ndump state\n";
}

// The details come back in trace order, so comparing the result with a complete list checks the
// values, their order and their number at once.
std::vector<std::string> Details(const Trace& t, const std::string& kind, const std::string& contains) {
    std::vector<std::string> out;
    for (const TraceLine& l : t.All(kind, contains)) out.push_back(l.detail);
    return out;
}

// Two program runs share one data folder. The first wins three stages; the second has to find the
// run in that folder, because nothing in memory passes between them.
TEST(SavedRun, EveryStageClearKeepsTheRunAndAProgramRestartResumesIt) {
    TempDir dir("saved-run");
    RunResult first = RunTrace(ThreeStagesWon(), dir.path.string());
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // The stored stage is the one to play next, not the one just won: clearing stage 1 writes 2
    // and clearing stage 3 writes 4.
    EXPECT_EQ(Details(first, "store-set", "\"classic_lastStage\""),
              (std::vector<std::string>{"\"classic_lastStage\" 2", "\"classic_lastStage\" 3", "\"classic_lastStage\" 4"}));
    // These are running totals, 2000, then 4000, then 4000 + 45125 + 1500 = 50625. The last one
    // also shows that the bonus is already in the score when the run is written.
    EXPECT_EQ(Details(first, "store-set", "\"classic_lastScore\""),
              (std::vector<std::string>{"\"classic_lastScore\" 2000", "\"classic_lastScore\" 4000", "\"classic_lastScore\" 50625"}));
    // Each clear writes the run with its marker and flushes them together.
    auto stages = first.All("store-set", "\"classic_lastStage\"");
    auto markers = first.All("store-set", "\"ClassicGameData\"");
    // The loop below uses one index for both lists, so a different number of markers has to stop
    // the test here.
    ASSERT_EQ(markers.size(), stages.size());
    for (std::size_t i = 0; i < stages.size(); ++i) {
        EXPECT_EQ(markers[i].frame, stages[i].frame);
        bool savedAfter = false;
        bool seenMarker = false;
        // Walks the lines of the clear's frame in trace order. A store-save counts only once the
        // marker has been seen, since a flush that comes before the marker's write cannot contain
        // it.
        for (const TraceLine& l : first.lines) {
            if (l.frame != stages[i].frame) continue;
            if (l.kind == "store-set" && l.detail.find("\"ClassicGameData\"") != std::string::npos) seenMarker = true;
            if (l.kind == "store-save" && seenMarker) savedAfter = true;
        }
        EXPECT_TRUE(savedAfter) << "stage clear " << i + 1 << ": the marker is flushed with the run";
    }
    EXPECT_EQ(first.State("stage"), "4");
    EXPECT_EQ(first.State("score"), "50625");
    EXPECT_EQ(first.State("target"), "7000");

    // A new process with the same data folder: the title offers the run, and yes
    // resumes stage 4 with its score and target.
    RunResult second = RunTrace("scene 0\nwait 2\nclick Play Button\nwait 0.5\ndump state\nclick Yes Button\nwait 8\ndump state\n",
                            dir.path.string());
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.Count("popup-show", "\"Continue Popup\""), 1u);
    EXPECT_EQ(second.Last("text", "\"Stage Lb\"").detail, "\"Stage Lb\" \"4\"");
    EXPECT_EQ(second.State("scene"), "1");
    EXPECT_EQ(second.State("stage"), "4");
    EXPECT_EQ(second.State("score"), "50625");
    EXPECT_EQ(second.State("target"), "7000");
    EXPECT_EQ(second.Last("text", "\"Line1\"").detail, "\"Line1\" \"Stage : 4\"");
    EXPECT_EQ(second.Last("text", "\"Line3\"").detail, "\"Line3\" \"7000\"");
    EXPECT_EQ(second.Last("text", "\"Mode Number\"").detail, "\"Mode Number\" \"7000\"");
    EXPECT_EQ(second.Last("text", "\"Score Number\"").detail, "\"Score Number\" \"50625\"");
    EXPECT_EQ(second.Last("text", "\"Stage Number\"").detail, "\"Stage Number\" \"4\"");
    // One board for the whole run means that continuing goes straight to stage 4 and does not lay
    // the earlier stages first.
    EXPECT_EQ(second.Count("board", "laid 100 blocks"), 1u);
    // The carried score is already over stage 4's target.
    EXPECT_EQ(second.Count("routine-start", "\"routineForStageClear\""), 1u);
}

// The state is dumped twice: dump 0 after the lost stage 2, and the last one after Home and a
// second Play. The checks without an index read the last dump and so describe the new game.
TEST(SavedRun, AClassicGameOverDeletesTheMarkerButKeepsTheLastStage) {
    // Stage 1 won with 2000, stage 2 lost at 2020; then back to the title and Play.
    RunResult t = RunTrace("mode Classic\nboard\n" + TopYellow(2) + "board\n" + TopYellow(0, 2) + "scene 1\nwait 6\n" + Pop(0, 9) +
                       "wait 22\n" + Pop(0, 9) + "wait 18\ndump state\nclick Home Button\nwait 3\nclick Play Button\nwait 2\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.State("gameOver", 0), "True");
    // 2000 from stage 1 plus 5 * 2 * 2 = 20 for the pair, which is too little for stage 2.
    ASSERT_EQ(t.State("score", 0), "2020");
    // The one write belongs to the clear of stage 1; losing stage 2 must not write the marker
    // again.
    ASSERT_EQ(t.Count("store-set", "\"ClassicGameData\""), 1u);
    ASSERT_EQ(t.Count("store-delete", "\"ClassicGameData\""), 1u);
    const TraceLine deleted = t.First("store-delete", "\"ClassicGameData\"");
    EXPECT_GE(deleted.frame, t.First("routine-start", "\"ClassicGameFinished\"").frame);
    EXPECT_GT(deleted.frame, t.First("store-set", "\"ClassicGameData\"").frame);
    // The search text has no closing quote, so it covers classic_lastStage and classic_lastScore
    // together.
    EXPECT_EQ(t.Count("store-delete", "\"classic_last"), 0u);
    // Nothing left to continue: Play starts a new run at stage 1.
    EXPECT_EQ(t.Count("popup-show", "\"Continue Popup\""), 0u);
    EXPECT_EQ(t.State("scene"), "1");
    EXPECT_EQ(t.State("stage"), "1");
    EXPECT_EQ(t.State("score"), "0");
}

// The rows vary the continue flag, the marker and the saved values. A run is taken over when flag
// and marker are both present; otherwise the game starts at stage 1 with 0 points. A marker
// without saved values also gives stage 1, not a stage 0 read from missing keys.
TEST(SavedRun, ContinuingTakesStageAndScoreOnlyWithTheMarker) {
    struct Case {
        const char* name;
        const char* setup;
        const char* stage;
        const char* score;
        // The target follows from the stage: 1000 for stage 1 and 5000 for stage 3, which fits
        // 2000 * stage - 1000.
        const char* target;
    } cases[] = {
        {"marker and run", "continue true\nstore-set ClassicGameData 1\nstore-set classic_lastStage 3\nstore-set classic_lastScore 4000\n",
         "3", "4000", "5000"},
        {"marker without run", "continue true\nstore-set ClassicGameData 1\n", "1", "0", "1000"},
        {"run without marker", "continue true\nstore-set classic_lastStage 3\nstore-set classic_lastScore 4000\n", "1", "0", "1000"},
        {"marker, not continuing", "continue false\nstore-set ClassicGameData 1\nstore-set classic_lastStage 3\nstore-set classic_lastScore 4000\n",
         "1", "0", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setup lines stand before "scene 1" so that flag and store are in place when the game
        // starts. Each row also needs a store of its own: a marker left from the first row would
        // make "run without marker" resume stage 3.
        RunResult t = RunTrace(std::string("mode Classic\n") + c.setup + "scene 1\nwait 6\ndump state\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.State("stage"), c.stage);
        EXPECT_EQ(t.State("score"), c.score);
        EXPECT_EQ(t.State("target"), c.target);
        EXPECT_EQ(t.State("onProcessing"), "False");
        EXPECT_EQ(t.State("blocks"), "100") << "the stage's board is laid";
        EXPECT_EQ(t.Last("text", "\"Line1\"").detail, std::string("\"Line1\" \"Stage : ") + c.stage + "\"");
        EXPECT_EQ(t.Last("text", "\"Line3\"").detail, std::string("\"Line3\" \"") + c.target + "\"");
        // The carried 4000 is below the target of 5000, so stage 3 stays open.
        EXPECT_EQ(t.State("stageCleared"), "False");
    }
}

TEST(SavedRun, RestartInAContinuedRunStartsAFreshRun) {
    GameFixture f(GameMode::Classic);
    f.store->SetInt("ClassicGameData", 1);
    f.store->SetInt("classic_lastStage", 3);
    f.store->SetInt("classic_lastScore", 4000);
    // The flag is a static member, so it is not tied to this fixture's game object. Like the store
    // values, it has to be set before the first frame runs.
    Main::continueMode = true;
    f.Frames(400);
    ASSERT_EQ(f.main->currentStage, 3);
    ASSERT_EQ(f.main->score, 4000);
    // A value other than 0 here is what gives the check for 0 after the restart its meaning.
    ASSERT_EQ(f.main->stage_start_score, 4000);
    ASSERT_FALSE(f.main->_onProcessing);
    f.main->RestartGame();
    // Checked before another frame runs, so RestartGame itself must clear the flag. With the
    // marker still stored, a flag left at true would bring back stage 3 and its 4000 points.
    EXPECT_FALSE(Main::continueMode);
    f.Frames(400);
    EXPECT_EQ(f.main->currentStage, 1);
    EXPECT_EQ(f.main->score, 0);
    EXPECT_EQ(f.main->targetScore, 1000);
    EXPECT_EQ(f.main->stage_start_score, 0);
    EXPECT_EQ(f.main->stageText->text(), "1");
    EXPECT_EQ(f.main->modeNumberText->text(), "1000");
    EXPECT_EQ(f.main->scoreText->text(), "0");
    // The saved run itself is left alone.
    EXPECT_EQ(f.store->GetInt("classic_lastStage"), 3);
}

// The four stored values differ, so a mode that reads another mode's key shows a wrong number.
TEST(BestScore, EachModeShowsItsOwnBest) {
    const std::string stored = "store-set bestScore_classic 111\nstore-set bestScore_timed 222\n"
                               "store-set bestScore_moves 333\nstore-set bestScore_1stage 444\n";
    struct Case { const char* mode; const char* best; } cases[] = {
        {"Classic", "111"}, {"Timed", "222"}, {"Move", "333"}, {"OneStage", "444"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RunResult t = RunTrace(std::string("mode ") + c.mode + "\n" + stored + "scene 1\nframes 2\ndump state\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.State("best"), c.best);
        EXPECT_EQ(t.Last("text", "\"Best Number\"").detail, std::string("\"Best Number\" \"") + c.best + "\"");
        // A first run knows no best at all.
        RunResult fresh = RunTrace(std::string("mode ") + c.mode + "\nscene 1\nframes 2\ndump state\n");
        EXPECT_EQ(fresh.State("best"), "0");
    }
}

// All four keys start at 1, which either game's score beats, so a result recorded under a wrong
// key would show up as a write to that key.
TEST(BestScore, EachModeRecordsUnderItsOwnKeyOnly) {
    struct Case { const char* mode; std::string board; const char* key; const char* score; } cases[] = {
        {"OneStage", TopYellow(1), "bestScore_1stage", "500"},
        {"Classic", TopYellow(0, 2), "bestScore_classic", "20"},
    };
    const char* keys[] = {"bestScore_classic", "bestScore_timed", "bestScore_moves", "bestScore_1stage"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string s = std::string("mode ") + c.mode + "\n";
        for (const char* k : keys) s += std::string("store-set ") + k + " 1\n";
        RunResult t = RunTrace(s + "board\n" + c.board + "scene 1\nwait 6\n" + Pop(0, 9) + "wait 16\ndump state\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_EQ(t.State("gameOver"), "True");
        for (const char* k : keys) {
            // Compared as std::string because both sides are char pointers, and == on those would
            // compare addresses instead of text.
            const bool own = std::string(k) == c.key;
            EXPECT_EQ(t.Count("store-set", std::string("\"") + k + "\""), own ? 1u : 0u) << k;
        }
        EXPECT_EQ(t.Last("store-set", std::string("\"") + c.key + "\"").detail, std::string("\"") + c.key + "\" " + c.score);
    }
}

// The game always ends with 500, and the stored values sit around that limit: 499 is beaten, while
// 500 itself is only equalled and stays as it is. A null entry stands for a store without the key.
TEST(BestScore, OnlyAHigherScoreIsWrittenFlushedAndLogged) {
    struct Case { const char* stored; bool written; const char* logLine; } cases[] = {
        {nullptr, true, "[New Score] : 0 -> 500"},
        {"0", true, "[New Score] : 0 -> 500"},
        {"499", true, "[New Score] : 499 -> 500"},
        {"500", false, nullptr},
        {"501", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        std::string s = "mode OneStage\n";
        if (c.stored) s += std::string("store-set bestScore_1stage ") + c.stored + "\n";
        RunResult t = RunTrace(s + "board\n" + TopYellow(1) + "scene 1\nwait 1.5\n" + Pop(0, 9) + "wait 11\ndump state\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_EQ(t.State("popup"), "\"Game Over Popup\"");
        ASSERT_EQ(t.State("score"), "500");
        std::size_t writes = 0;  // by the game: the scenario's own writes come before frame 1
        for (const TraceLine& l : t.All("store-set", "\"bestScore_1stage\"")) writes += l.frame > 0;
        EXPECT_EQ(writes, c.written ? 1u : 0u);
        EXPECT_EQ(t.Count("log", "[New Score]"), c.written ? 1u : 0u);
        if (!c.written) {
            EXPECT_EQ(t.Count("store-save"), 0u);
            continue;
        }
        EXPECT_EQ(t.Count("log", std::string("\"") + c.logLine + "\""), 1u);
        // Set, then flushed at once, in the frame of the result.
        std::size_t set = 0, save = 0;
        for (std::size_t i = 0; i < t.lines.size(); ++i) {
            if (t.lines[i].kind == "store-set" && t.lines[i].detail == "\"bestScore_1stage\" 500") set = i;
            if (t.lines[i].kind == "store-save" && set && !save) save = i;
        }
        ASSERT_GT(save, set);
        EXPECT_EQ(t.lines[save].frame, t.lines[set].frame);
        EXPECT_EQ(t.lines[set].frame, t.First("popup-show", "\"Game Over Popup\"").frame);
    }
}

// Leaves a game without a single tap. Even with no stored best, a score of 0 must not create the
// key; the log line proves that the way back to the menu was really taken.
TEST(BestScore, AScoreOfNothingIsNeverStored) {
    RunResult t = RunTrace("mode OneStage\nscene 1\nwait 1.5\nclick Pause Button\nwait 0.5\nclick Home Button\nwait 2\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("log", "\"GotoMainMenu\""), 1u);
    EXPECT_EQ(t.Count("store-set"), 0u);
    EXPECT_EQ(t.Count("log", "[New Score]"), 0u);
}

// A best above 0 passed for the first time in a game is celebrated once; a best
// of 0, or none, never is.
TEST(BestScore, NewBestCelebrationOnceAndOnlyOverAStoredBest) {
    // The score goes 0, 500, 520. A best of 100 is passed at 500; a best of 500 is only equalled
    // there and passed at 520; 520 and 600 are not passed at all.
    struct Case { const char* stored; int celebrations; } cases[] = {
        {nullptr, 0}, {"0", 0}, {"100", 1}, {"500", 1}, {"520", 0}, {"600", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        std::string s = "mode OneStage\n";
        if (c.stored) s += std::string("store-set bestScore_1stage ") + c.stored + "\n";
        // 500 from the top row, then 20 from the bottom pair.
        RunResult t = RunTrace(s + "board\n" + TwoGroups() + "scene 1\nwait 1.5\n" + Pop(0, 9) + "wait 2\n" + Pop(0, 0) +
                           "wait 2\ndump state\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_EQ(t.State("score"), "520");
        auto fanfare = t.All("sound", "\"Clear audio\"");
        EXPECT_EQ(fanfare.size(), static_cast<std::size_t>(c.celebrations));
        const int best = c.stored ? std::stoi(c.stored) : 0;
        // The best label follows the score from the frame it goes past the best.
        long passed = -1;
        for (const TraceLine& l : t.All("text", "\"Score Number\"")) {
            // The detail looks like "Score Number" "500". The last space is the one before the
            // value, so + 2 skips it and the opening quote, and stoi stops at the closing quote.
            int shown = std::stoi(l.detail.substr(l.detail.rfind(' ') + 2));
            if (shown > best) {
                passed = l.frame;
                EXPECT_EQ(t.Count("text", "\"Best Number\" \"" + std::to_string(shown) + "\""), 1u) << shown;
                break;
            }
        }
        if (best < 520) {
            ASSERT_NE(passed, -1);
        } else {
            EXPECT_EQ(passed, -1);
        }
        if (c.celebrations) {
            EXPECT_EQ(fanfare.front().frame, passed);
        }
    }
}

TEST(BestScore, ARestartedGameCelebratesAgainOverTheBestJustRecorded) {
    // Game 1: 500 over a best of 100, celebrated; the restart records 500.
    // Game 2, the same board: 500 only equals the new best, the pair then passes it.
    RunResult t = RunTrace("mode OneStage\nstore-set bestScore_1stage 100\nboard\n" + TwoGroups() + "board\n" + TwoGroups() +
                       "scene 1\nwait 1.5\n" + Pop(0, 9) + "wait 2\nclick Pause Button\nwait 0.5\nclick Restart Button\nwait 2\n"
                       "dump state\n" + Pop(0, 9) + "wait 2\ndump state\n" + Pop(0, 0) + "wait 2\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.State("best", 0), "500");
    EXPECT_EQ(t.State("score", 1), "500");
    EXPECT_EQ(t.State("score", 2), "520");
    auto fanfare = t.All("sound", "\"Clear audio\"");
    ASSERT_EQ(fanfare.size(), 2u);
    // The first celebration falls into game 1, before the first dump. The second comes after dump
    // 1, so reaching 500 again did not trigger it and only 520 did.
    EXPECT_LT(fanfare[0].frame, t.All("state")[0].frame);
    EXPECT_GT(fanfare[1].frame, t.All("state")[1].frame);
}

TEST(AppPause, SavesTheStoreInEveryModeAndLogsBothWays) {
    for (const char* mode : {"Classic", "Timed", "Move", "OneStage"}) {
        SCOPED_TRACE(mode);
        RunResult t = RunTrace(std::string("mode ") + mode + "\nscene 1\nwait 7\napp pause\nwait 1\napp resume\nwait 1\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_EQ(t.Count("log", "\"OnApplicationPause : True\""), 1u);
        EXPECT_EQ(t.Count("log", "\"OnApplicationPause : False\""), 1u);
        const TraceLine paused = t.First("log", "\"OnApplicationPause : True\"");
        // Exactly one flush in the whole run, so resuming does not save a second time.
        ASSERT_EQ(t.Count("store-save"), 1u);
        const TraceLine save = t.First("store-save");
        EXPECT_EQ(save.frame, paused.frame);
        EXPECT_EQ(t.Count("store-set"), 0u) << "no game state beyond the kept keys";
        const bool classic = std::string(mode) == "Classic";
        EXPECT_EQ(t.Count("log", "\"saveClassicData\""), classic ? 1u : 0u);
        if (classic) {
            EXPECT_EQ(t.First("log", "\"saveClassicData\"").frame, paused.frame);
            // The hook comes after the flush.
            bool flushed = false;
            for (const TraceLine& l : t.lines) {
                if (l.kind == "store-save") flushed = true;
                if (l.kind == "log" && l.detail == "\"saveClassicData\"") {
                    EXPECT_TRUE(flushed);
                }
            }
        }
    }
}

TEST(AppPause, AFinishedClassicGameStillSavesButSkipsTheRunHook) {
    RunResult t = RunTrace("mode Classic\nboard\n" + TopYellow(0, 2) + "scene 1\nwait 6\n" + Pop(0, 9) +
                       "wait 16\ndump state\napp pause\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.State("gameOver"), "True");
    const TraceLine paused = t.First("log", "\"OnApplicationPause : True\"");
    // A line that is not found has frame -1. Without this check, a missing pause line and a
    // missing flush would compare as equal.
    ASSERT_NE(paused.frame, -1);
    // The last flush is the one that matters here, since the 20 points are a first best score and
    // are flushed at game over already.
    EXPECT_EQ(t.Last("store-save").frame, paused.frame);
    EXPECT_EQ(t.Count("log", "\"saveClassicData\""), 0u);
}

}  // namespace
}  // namespace tf::test
