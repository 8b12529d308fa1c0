// The game scene's popups: grow, shrink, toggle and swap, the dimming layer and the
// hidden button behind them, stopped game time, and the back key.
#include <gtest/gtest.h>

#include <sstream>

#include "frontend/popup_manager.h"
#include "game_fixture.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {

// The checkerboard with its top row yellow: one pop of 500 ends a OneStage board.
std::string TopRowYellow() {
    std::string rows = Checkerboard();
    for (int c = 0; c < 10; ++c) rows[static_cast<std::size_t>(c)] = '4';
    return rows;
}

// A OneStage game played to its game-over popup.
std::string OneStageToGameOver() { return "mode OneStage\nboard\n" + TopRowYellow() + "scene 1\nwait 1.5\ntap 0 9\ntap 0 9\nwait 11\n"; }

const char* kPlaying = "mode Move\nscene 1\nwait 4.5\n";

bool Shown(const TraceLine& dump) {
    return dump.detail.find("hidden-or-missing") == std::string::npos;
}

// While a popup shows, what lies behind it cannot be pressed; a scripted click
// says what covers it.
TEST(Popup, ButtonsBehindAPopupCannotBeClicked) {
    RunResult t = RunTrace(std::string(kPlaying) + "click Pause Button\nwait 0.5\nclick Pause Button\n");
    EXPECT_EQ(t.exitCode, 2);
    EXPECT_NE(t.errors.find("scenario line 6: 'Pause Button' is covered by 'Hidden Button'"), std::string::npos) << t.errors;
    EXPECT_EQ(t.Count("log", "\"OnPauseButton\""), 1u);
}

TEST(Popup, PauseButtonOpensThePausePopupAndTheBackKeyClosesIt) {
    RunResult t = RunTrace(std::string(kPlaying) +
                       "click Pause Button\nwait 0.5\ndump state\ndump object Pause Popup\ndump object Dimming\n"
                       "key back\nframes 1\ndump state\nwait 0.4\ndump state\ndump object Dimming\n"
                       "dump object Pause Popup\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("log", "\"OnPauseButton\""), 1u);
    EXPECT_EQ(t.Count("popup-show", "\"Pause Popup\""), 1u);
    EXPECT_EQ(t.Count("popup-close", "\"Pause Popup\""), 1u);
    EXPECT_EQ(t.State("popup", 0), "\"Pause Popup\"");
    auto pause = t.All("object", "\"Pause Popup\"");
    auto dim = t.All("object", "\"Dimming\"");
    EXPECT_NE(pause[0].detail.find("scale=1,1,1"), std::string::npos) << pause[0].detail;
    EXPECT_TRUE(Shown(dim[0]));
    // Still the current popup while it shrinks, gone after.
    EXPECT_EQ(t.State("popup", 1), "\"Pause Popup\"");
    EXPECT_EQ(t.State("popup", 2), "\"\"");
    EXPECT_FALSE(Shown(dim[1]));
    EXPECT_FALSE(Shown(pause[1]));
    // The pause popup does not stop the game.
    EXPECT_EQ(t.State("timeScale", 0), "1");
}

// Time runs out with the pause popup open: the game-over popup takes its place
// without the dimming going away in between.
TEST(Popup, SwapToTheGameOverPopupKeepsTheDimming) {
    std::string s = "mode Timed\nscene 1\nwait 62\nclick Pause Button\n";
    for (int i = 0; i < 480; ++i) s += "frames 1\ndump object Dimming\ndump object Pause Popup\ndump object Game Over Popup\n";
    RunResult t = RunTrace(s + "dump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("popup-show", "\"Pause Popup\""), 1u);
    const TraceLine end = t.First("routine-start", "\"TimedGameFinished\"");
    ASSERT_NE(end.frame, -1) << "the clock runs on behind the pause popup";
    const TraceLine over = t.First("popup-show", "\"Game Over Popup\"");
    ASSERT_NE(over.frame, -1);
    // The result step at 3.9 s, then 0.3 s for the pause popup to shrink (a tween
    // started inside a frame takes that frame's step too).
    EXPECT_NEAR(over.time - end.time, 4.2, 1.0 / 60 + 1e-3);
    EXPECT_EQ(t.Count("popup-close"), 0u) << "a swap is not a close";
    for (const TraceLine& d : t.All("object", "\"Dimming\"")) EXPECT_TRUE(Shown(d)) << "frame " << d.frame;
    // The pause popup stays up until the game-over popup replaces it.
    for (const TraceLine& d : t.All("object", "\"Pause Popup\"")) {
        EXPECT_EQ(Shown(d), d.frame < over.frame) << "frame " << d.frame;
    }
    for (const TraceLine& d : t.All("object", "\"Game Over Popup\"")) {
        EXPECT_EQ(Shown(d), d.frame >= over.frame) << "frame " << d.frame;
    }
    EXPECT_EQ(t.State("popup"), "\"Game Over Popup\"");
    EXPECT_NE(t.Last("object", "\"Game Over Popup\"").detail.find("scale=1,1,1"), std::string::npos);
}

TEST(Popup, SwapShrinksTheOldThenGrowsTheNewAndPausesOnlyWhenAsked) {
    GameFixture f(GameMode::Move);
    f.Frames(300);
    PopupManager* popups = PopupManager::instance.get();
    ASSERT_NE(popups, nullptr);
    GameObject* pause = f.main->pausePop;
    GameObject* over = f.main->gameOverPop;
    popups->showThisPop(pause, false);
    f.Frames(20);
    ASSERT_EQ(pause->localScale(), Vec3::one());
    popups->showThisPop(over, true);
    float last = 1;
    for (int i = 1; i <= 17; ++i) {
        f.Frames(1);
        EXPECT_EQ(popups->currentPopup.get(), pause) << i;
        EXPECT_LT(pause->localScale().x, last) << i;
        last = pause->localScale().x;
        EXPECT_FALSE(over->activeSelf()) << i;
        EXPECT_TRUE(popups->dimmingPop->activeSelf()) << i;
        EXPECT_EQ(f.engine.clock().timeScale, 1) << "time stops only with the new popup";
    }
    f.Frames(1);
    EXPECT_EQ(popups->currentPopup.get(), over);
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_TRUE(over->activeSelf());
    EXPECT_TRUE(popups->dimmingPop->activeSelf());
    EXPECT_TRUE(popups->hiddenButton->activeSelf());
    EXPECT_EQ(f.engine.clock().timeScale, 0);
    // The new one grows on unscaled time although the game is stopped.
    EXPECT_LT(over->localScale().x, 0.2f);
    f.Frames(18);
    EXPECT_EQ(over->localScale(), Vec3::one());
}

TEST(Popup, AnimationsRunWhileGameTimeIsStopped) {
    GameFixture f(GameMode::Move);
    f.Frames(300);
    PopupManager* popups = PopupManager::instance.get();
    GameObject* pause = f.main->pausePop;
    popups->showThisPop(pause, true);
    EXPECT_EQ(f.engine.clock().timeScale, 0);
    const double gameTime = f.engine.clock().time;
    EXPECT_EQ(pause->localScale(), Vec3::zero());
    f.Frames(9);
    EXPECT_GT(pause->localScale().x, 0.f);
    EXPECT_LT(pause->localScale().x, 1.f);
    f.Frames(9);
    EXPECT_EQ(pause->localScale(), Vec3::one());
    EXPECT_EQ(f.engine.clock().time, gameTime) << "game time stood still";
    // Closing gives game time back at once, before the shrink.
    popups->closeCurrentPopup();
    EXPECT_EQ(f.engine.clock().timeScale, 1);
    f.Frames(19);
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_FALSE(popups->isPopuped());
}

TEST(Popup, IsPopupedStaysTrueWhileThePopupShrinks) {
    GameFixture f(GameMode::Move);
    f.Frames(300);
    PopupManager* popups = PopupManager::instance.get();
    GameObject* pause = f.main->pausePop;
    EXPECT_FALSE(popups->isPopuped());
    popups->showThisPop(pause, false);
    EXPECT_TRUE(popups->isPopuped());
    f.Frames(20);
    popups->closeCurrentPopup();
    for (int i = 1; i <= 17; ++i) {
        f.Frames(1);
        EXPECT_TRUE(popups->isPopuped()) << i;
        EXPECT_TRUE(pause->activeSelf()) << i;
        EXPECT_TRUE(popups->dimmingPop->activeSelf()) << i;
    }
    f.Frames(1);
    EXPECT_FALSE(popups->isPopuped());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_FALSE(popups->dimmingPop->activeSelf());
    EXPECT_FALSE(popups->hiddenButton->activeSelf());
}

TEST(Popup, ASecondCloseDuringTheShrinkEndsIdle) {
    GameFixture f(GameMode::Move);
    f.Frames(300);
    PopupManager* popups = PopupManager::instance.get();
    popups->showThisPop(f.main->pausePop, false);
    f.Frames(20);
    popups->closeCurrentPopup();
    f.Frames(6);
    popups->closeCurrentPopup();
    f.Frames(30);
    EXPECT_FALSE(popups->isPopuped());
    EXPECT_FALSE(f.main->pausePop->activeSelf());
    EXPECT_FALSE(popups->dimmingPop->activeSelf());
    EXPECT_FALSE(popups->hiddenButton->activeSelf());
    // And the next opening works as the first did.
    popups->showThisPop(f.main->pausePop, false);
    f.Frames(20);
    EXPECT_TRUE(f.main->pausePop->activeSelf());
    EXPECT_EQ(f.main->pausePop->localScale(), Vec3::one());
}

TEST(Popup, BackKeyOpensAndClosesThePausePopupButNeverTheGameOverPopup) {
    RunResult playing = RunTrace("mode Move\nscene 1\nwait 1\nkey back\nwait 3.5\nkey back\nwait 0.5\ndump state\nkey back\nwait 0.5\ndump state\n");
    ASSERT_EQ(playing.exitCode, 0) << playing.errors;
    // During the lay-in the key asks, and is refused.
    EXPECT_EQ(playing.Count("log", "\"OnPauseButton\""), 2u);
    EXPECT_EQ(playing.Count("popup-show", "\"Pause Popup\""), 1u);
    EXPECT_EQ(playing.State("popup", 0), "\"Pause Popup\"");
    EXPECT_EQ(playing.Count("popup-close", "\"Pause Popup\""), 1u);
    EXPECT_EQ(playing.State("popup", 1), "\"\"");

    // On a phone the back key leaves the game-over popup alone.
    RunResult over = RunTrace("platform android\n" + OneStageToGameOver() +
                              "dump state\nkey back\nwait 0.5\nkey back\nwait 0.5\ndump state\n");
    ASSERT_EQ(over.exitCode, 0) << over.errors;
    ASSERT_EQ(over.State("popup", 0), "\"Game Over Popup\"");
    EXPECT_EQ(over.Count("popup-close"), 0u);
    EXPECT_EQ(over.Count("log", "\"closeCurrentPopup"), 0u);
    EXPECT_EQ(over.Count("log", "\"OnPauseButton\""), 0u);
    EXPECT_EQ(over.State("popup", 1), "\"Game Over Popup\"");
}

TEST(Popup, OnADesktopEscapeOnTheGameOverPopupGoesToTheTitleAsMenuDoes) {
    // Twice: the second press while the popup shrinks away is not a second Menu.
    RunResult over = RunTrace(OneStageToGameOver() + "key escape\nkey escape\nwait 2\ndump state\n");
    ASSERT_EQ(over.exitCode, 0) << over.errors;
    EXPECT_EQ(over.Count("click", "\"Home Button\""), 1u);
    EXPECT_EQ(over.Count("popup-close", "\"Game Over Popup\""), 1u);
    EXPECT_EQ(over.Count("log", "\"GotoMainMenu\""), 1u);
    EXPECT_EQ(over.State("scene"), "0");
}

TEST(Popup, HiddenButtonClosesThePausePopupOnlyWhileTheGameRuns) {
    // The hidden button lies under the popup's panel: a tap beside the panel reaches it.
    const std::string beside = "touch 10 10\n";
    RunResult playing = RunTrace(std::string(kPlaying) + "click Pause Button\nwait 0.5\n" + beside + "wait 0.5\ndump state\n");
    ASSERT_EQ(playing.exitCode, 0) << playing.errors;
    EXPECT_EQ(playing.Count("popup-close", "\"Pause Popup\""), 1u);
    EXPECT_EQ(playing.State("popup"), "\"\"");

    RunResult over = RunTrace(OneStageToGameOver() + beside + "wait 0.5\ndump state\n");
    ASSERT_EQ(over.exitCode, 0) << over.errors;
    EXPECT_EQ(over.Count("popup-close"), 0u);
    EXPECT_EQ(over.State("popup"), "\"Game Over Popup\"");

    // With no popup it is not there to be tapped at all.
    RunResult idle = RunTrace(std::string(kPlaying) + "click Hidden Button\n");
    EXPECT_EQ(idle.exitCode, 2);
}

TEST(Popup, PauseButtonIsRefusedOnceTheBoardHasEnded) {
    // The board ends with the pop; the bonus runs.
    RunResult t = RunTrace("mode OneStage\nboard\n" + TopRowYellow() + "scene 1\nwait 1.5\ntap 0 9\ntap 0 9\nwait 2\nclick Pause Button\nkey back\nwait 0.5\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.State("finished"), "True");
    EXPECT_EQ(t.Count("log", "\"OnPauseButton\""), 2u);
    EXPECT_EQ(t.Count("popup-show"), 0u);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST(Popup, ClosingThePopupThatIsBeingSwappedOutLeavesTheNewOneShown) {
    // The game ends while the pause popup is open (the swap to the game-over popup
    // starts) and the back key closes the shrinking pause popup: the game-over popup
    // must stay, or the finished game would have no way out.
    GameFixture f(GameMode::Move);
    f.Frames(300);
    PopupManager* popups = PopupManager::instance.get();
    ASSERT_NE(popups, nullptr);
    popups->showThisPop(f.main->pausePop, false);
    f.Frames(20);
    popups->showThisPop(f.main->gameOverPop, false);
    popups->closeCurrentPopup();
    f.Frames(60);
    EXPECT_EQ(popups->currentPopup.get(), f.main->gameOverPop);
    EXPECT_TRUE(f.main->gameOverPop->activeSelf());
    EXPECT_FALSE(f.main->pausePop->activeSelf());
    EXPECT_TRUE(popups->dimmingPop->activeSelf());
    EXPECT_TRUE(popups->hiddenButton->activeSelf());
}

}  // namespace
}  // namespace tf::test
