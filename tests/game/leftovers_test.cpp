// A restart or a way out while the old game is still busy: pop sequences, flying
// score numbers, the lay-in, the clearing bonus, an end routine or the tick sound
// must leave nothing behind for the new game.
#include <gtest/gtest.h>

#include <sstream>

#include "frontend/popup_manager.h"
#include "game_fixture.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {

// Interrupts a game at an awkward moment, by restarting it or leaving for the title, and then lets
// enough time pass for anything left over to show itself. Some tests do this through scenario
// scripts and compare trace frames with the frame of the restart; the others drive Main through
// GameFixture, where they can stop inside a named coroutine and read its fields. The board helpers
// build text with the top row first, shaped so that the pop is large and what follows it is known.
// The waits are tied to the lay-in and game lengths, so a change to those timings can move an
// interruption out of its window.
std::vector<std::string> RowsOf(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
}

// The checkerboard with its top two rows yellow: one group of 20.
std::string TopTwoRowsYellow() {
    std::string rows = Checkerboard();
    // Two rows of ten and the line break between them take up 21 characters; index 10 is that
    // break and must survive.
    for (int c = 0; c < 21; ++c)
        if (c != 10) rows[static_cast<std::size_t>(c)] = '4';
    return rows;
}

// The same with a yellow pair in the bottom-left corner, so the board goes on
// after the big pop.
std::string BigPopAndAPair() {
    std::string rows = TopTwoRowsYellow();
    // The text ends in a line break, so the bottom row's first two cells are 11 and 10 characters
    // from the end.
    rows[rows.size() - 11] = rows[rows.size() - 10] = '4';
    return rows;
}

// One yellow group of 95 and five blocks left for a bonus of 1500.
std::string BigGroupWithBonus() {
    std::string rows;
    for (int r = 0; r < 9; ++r) rows += std::string(10, '4') + "\n";
    // The five 4s here touch the yellow rows above, giving 90 + 5 = 95 in one group. The 0s and 1s
    // between them are the five blocks left.
    return rows + "0414041404\n";
}

TEST(Leftovers, RestartFromThePauseDuringABigPopCarriesNothingOver) {
    // Paused in the middle of the pop, and once the pop is over with its last
    // score numbers still flying.
    for (int framesIn : {10, 64}) {
        SCOPED_TRACE(framesIn);
        // Six seconds is 360 frames, past the end of the Classic lay-in. The first tap selects the
        // group and the second pops it.
        RunResult t = RunTrace("mode Classic\nboard\n" + BigPopAndAPair() + "scene 1\nwait 6\ntap 0 9\ntap 0 9\nframes " +
                           std::to_string(framesIn) + "\nclick Pause Button\nframes 2\ndump state\nclick Restart Button\n"
                           "frames 1\ndump state\nwait 8\ndump state\ndump board\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        ASSERT_EQ(t.State("popup", 0), "\"Pause Popup\"");
        // The two fields are joined into one string: "0True" would mean no points waiting and
        // input open. Either one being different proves the restart really interrupts something.
        ASSERT_NE(t.State("increase", 0) + t.State("userInput", 0), "0True") << "something of the pop is still under way";
        // This dump comes one frame after the restart click, so pops and score effects must lie
        // strictly before it.
        const long restart = t.All("state")[1].frame;
        EXPECT_EQ(t.State("score", 1), "0");
        EXPECT_EQ(t.State("increase", 1), "0");
        EXPECT_EQ(t.State("userInput", 1), "True");
        EXPECT_EQ(t.State("stage", 1), "1");
        EXPECT_EQ(t.State("target", 1), "1000");
        // Eight seconds on: the new board is whole and nothing has scored.
        EXPECT_EQ(t.State("score", 2), "0");
        EXPECT_EQ(t.State("increase", 2), "0");
        EXPECT_EQ(t.State("blocks", 2), "100");
        EXPECT_EQ(t.State("onProcessing", 2), "False");
        for (const std::string& row : t.Board()) EXPECT_EQ(row.find('.'), std::string::npos) << row;
        for (const TraceLine& l : t.All("sound", "\"Bubble pop\"")) EXPECT_LT(l.frame, restart);
        for (const TraceLine& l : t.All("text", "\"Score Number\"")) {
            if (l.frame > restart) {
                EXPECT_EQ(l.detail, "\"Score Number\" \"0\"");
            }
        }
        for (const TraceLine& l : t.All("text", "\"Score Fx\"")) EXPECT_LT(l.frame, restart);
        // The yellow pair in the corner keeps the old board playable, so neither routine has a
        // reason to start at any point in the run.
        EXPECT_EQ(t.Count("routine-start", "\"calculateBonusScore\""), 0u);
        EXPECT_EQ(t.Count("routine-start", "\"routineForStageClear\""), 0u);
    }
}

TEST(Leftovers, RestartInTheLastSecondsOfATimedGameStopsItsTickAndTheNewGameTicksOnItsOwn) {
    // The clock starts near frame 305, so 9 seconds are left near frame 305 + 51 * 60 = 3365.
    // Waiting 57 s (3420 frames) lands just after the tick has begun. The later 66 s outlast the
    // new game's lay-in and its 60 seconds.
    RunResult t = RunTrace("mode Timed\nscene 1\nwait 57\nclick Pause Button\nwait 0.5\ndump state\nclick Restart Button\nframes 1\n"
                       "dump state\nwait 66\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto ticks = t.All("sound", "\"tick_tock\"");
    ASSERT_EQ(ticks.size(), 2u) << "one tick sound per game";
    const long restart = t.First("click", "\"Restart Button\"").frame;
    ASSERT_LE(ticks[0].frame, restart);
    // A stop line holds only the handle, so cutting the play line down to its handle ties each
    // stop to the very sound it ended.
    auto handleOf = [](const std::string& d) { return d.substr(d.find("handle=")); };
    // The old tick stops with the restart, the new one at the new game's time-out.
    auto stops = t.All("sound-stop");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].detail, handleOf(ticks[0].detail));
    EXPECT_EQ(stops[0].frame, restart);
    EXPECT_EQ(stops[1].detail, handleOf(ticks[1].detail));
    EXPECT_EQ(stops[1].frame, t.First("routine-start", "\"TimedGameFinished\"").frame);
    EXPECT_EQ(t.Count("routine-start", "\"TimedGameFinished\""), 1u);
    // The new game counts its own 60 seconds and ticks when 9 are left.
    EXPECT_EQ(t.State("time", 1), "60");
    // Both games show a 9, so the last one is taken; the check against the restart frame confirms
    // it belongs to the new game.
    const TraceLine nine = t.Last("text", "\"Mode Number\" \"9\"");
    EXPECT_EQ(ticks[1].frame, nine.frame);
    EXPECT_GT(nine.frame, restart);
    EXPECT_EQ(t.State("score", 2), "0");
}

TEST(Leftovers, LeavingForTheTitleDuringAPopStopsIt) {
    RunResult t = RunTrace("mode OneStage\nboard\n" + TopTwoRowsYellow() + "scene 1\nwait 1.5\ntap 0 9\ntap 0 9\nframes 10\n"
                       "click Pause Button\nframes 2\ndump state\nclick Home Button\nwait 3\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    // Taken while paused and before the Home click, so the checks below also demand that the pop
    // stands still during the pause.
    const long left = t.All("state")[0].frame;
    EXPECT_EQ(t.State("scene", 1), "0");
    for (const TraceLine& l : t.All("sound", "\"Bubble pop\"")) EXPECT_LE(l.frame, left);
    for (const TraceLine& l : t.All("text", "\"Score Number\"")) EXPECT_LE(l.frame, left);
    EXPECT_EQ(t.Count("routine-start", "\"calculateBonusScore\""), 0u);
}

TEST(Leftovers, LeavingForTheTitleStopsTheTickSound) {
    RunResult t = RunTrace("mode Timed\nscene 1\nwait 57\nclick Pause Button\nwait 0.5\ndump state\nclick Home Button\nwait 3\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const TraceLine tick = t.First("sound", "\"tick_tock\"");
    // Without a tick there is no handle to find, and the substr below would throw instead of
    // failing the test cleanly.
    ASSERT_NE(tick.frame, -1);
    const TraceLine stop = t.First("sound-stop");
    EXPECT_EQ(stop.detail, tick.detail.substr(tick.detail.find("handle=")));
    EXPECT_EQ(stop.frame, t.First("click", "\"Home Button\"").frame);
    EXPECT_EQ(t.Count("routine-start", "\"TimedGameFinished\""), 0u);
}

TEST(Leftovers, RestartDuringTheClearingBonusPaysNothingIntoTheNewGame) {
    GameFixture f(GameMode::OneStage);
    f.SetBoard(RowsOf(BigGroupWithBonus()));
    f.main->OnClick(5, 5);
    f.main->OnClick(5, 5);
    // Caps the wait at 900 frames, 15 s, so a bonus routine that never starts fails the next check
    // rather than hanging the test.
    int guard = 0;
    while (!f.main->IsRunning("calculateBonusScore") && guard++ < 900) f.Frames(1);
    ASSERT_TRUE(f.main->IsRunning("calculateBonusScore"));
    // 3 s in the pay-out has begun; its number lands 0.6 s later.
    f.Frames(190);
    ASSERT_TRUE(f.main->bonusScoreGo->activeSelf());
    // Adds the points still being counted up to those already shown, so the sum does not depend on
    // how far the count has got. The pop alone gives 5 * 95 * 95 = 45125, without the 1500.
    const int before = f.main->score + f.main->_increaseScore;
    ASSERT_EQ(before, 45125) << "the bonus is still on its way";
    f.main->RestartGame();
    EXPECT_EQ(f.main->_increaseScore, 0);
    EXPECT_TRUE(f.main->userInputEnabled);
    EXPECT_FALSE(f.main->bonusScoreGo->activeSelf());
    f.Frames(600);
    EXPECT_EQ(f.main->score, 0);
    EXPECT_EQ(f.main->_increaseScore, 0);
    EXPECT_FALSE(f.main->_finished);
    EXPECT_FALSE(f.main->IsRunning("calculateBonusScore"));
    EXPECT_FALSE(f.main->IsRunning("OneStageGameFinished"));
    EXPECT_FALSE(PopupManager::instance->isPopuped());
    int blocks = 0;
    for (int x = 0; x < Main::WIDTH; ++x)
        for (int y = 0; y < Main::HEIGHT; ++y) blocks += f.main->BlockAt(x, y) != nullptr;
    EXPECT_EQ(blocks, 100);
}

TEST(Leftovers, RestartDuringAnEndRoutineShowsNoPopupAndPutsTheBannerBack) {
    struct Case { GameMode mode; const char* routine; int framesIn; } cases[] = {
        {GameMode::Move, "MoveGameFinished", 100},
        {GameMode::Timed, "TimedGameFinished", 40},
        {GameMode::OneStage, "OneStageGameFinished", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        GameFixture f(c.mode);
        // Outlasts the lay-in of all three modes; Timed is the longest, at about 305 frames.
        f.Frames(330);
        GameObject* banner = f.main->resultImageGo->gameObject();
        // Read before the routine starts, as the place the banner must be back at after the
        // restart.
        const Vec3 rest = banner->position();
        // Sets the finished state by hand and starts the end routine directly, so no game has to
        // be played out first.
        f.main->_finished = true;
        f.main->timedGameStarted = false;
        f.main->StartCoroutine(c.routine);
        f.Frames(c.framesIn);
        f.main->RestartGame();
        EXPECT_FALSE(f.main->IsRunning(c.routine));
        EXPECT_FALSE(f.main->_gameOver);
        // Seven seconds cover the new lay-in and leave time for a popup from the old routine to
        // appear if it were still running.
        f.Frames(420);
        EXPECT_EQ(banner->position(), rest);
        EXPECT_FALSE(PopupManager::instance->isPopuped());
        EXPECT_FALSE(f.main->_finished);
    }
}

TEST(Leftovers, RestartDuringTheLayInLaysOneBoard) {
    GameFixture f(GameMode::Classic);
    f.Frames(285);  // the blocks exist and are dropping
    f.main->RestartGame();
    // Checked before another frame runs: RestartGame itself has to empty the cells, not a later
    // step.
    for (int x = 0; x < Main::WIDTH; ++x)
        for (int y = 0; y < Main::HEIGHT; ++y) EXPECT_EQ(f.main->BlockAt(x, y), nullptr) << "the old board is gone";
    f.Frames(400);
    EXPECT_FALSE(f.main->_onProcessing);
    for (int x = 0; x < Main::WIDTH; ++x)
        for (int y = 0; y < Main::HEIGHT; ++y) {
            Block* b = f.main->BlockAt(x, y);
            ASSERT_NE(b, nullptr) << x << "," << y;
            // An exact match, so a drop left over from the old board that still moved a block
            // would show here.
            EXPECT_EQ(b->gameObject()->position(), Main::CellPosition(x, y, 80)) << x << "," << y;
        }
    EXPECT_FALSE(f.main->stageInfoGo->activeSelf());
}

}  // namespace
}  // namespace tf::test
