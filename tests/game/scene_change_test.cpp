// What must not outlive a game scene: its clock and ticking while the screen fades
// out, its music after the next scene has loaded, and a finished Classic run's
// marker after a quit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "scenario_harness.h"

namespace tf::test {
namespace {

TEST(SceneChange, LeavingATimedGameStopsItsClockDuringTheFade) {
    // 6 s left when Menu is pressed: within the 1.3 s fade the clock would tick past 9
    // (a new tick sound) and end the game.
    RunResult t = RunTrace("mode Timed\nscene 1\nwait 59\nclick Pause Button\nwait 0.5\nclick Home Button\nwait 3\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    long home = t.First("click", "\"Home Button\"").frame;
    ASSERT_GT(home, 0);
    for (const TraceLine& l : t.All("sound", "\"tick_tock\"")) EXPECT_LT(l.frame, home) << "no tick after Menu";
    EXPECT_EQ(t.Count("routine-start", "\"TimedGameFinished\""), 0u);
    EXPECT_EQ(t.Last("scene").detail, "0");
}

TEST(SceneChange, MusicOfTheOldSceneStopsWhenTheNextLoads) {
    RunResult t = RunTrace("scene 0\nwait 1\nmode OneStage\nscene 1\nwait 2\nscene 0\nwait 1\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto handleOf = [](const TraceLine& l) { return l.detail.substr(l.detail.find("handle=")); };
    auto titleLoops = t.All("sound", "\"casual title loop\"");
    auto menuLoops = t.All("sound", "\"casual menu loop\"");
    ASSERT_EQ(titleLoops.size(), 2u);
    ASSERT_EQ(menuLoops.size(), 1u);
    EXPECT_EQ(t.Count("sound-stop", handleOf(titleLoops[0])), 1u) << "the title's music stops for the game";
    EXPECT_EQ(t.Count("sound-stop", handleOf(menuLoops[0])), 1u) << "the game's music stops for the title";
    EXPECT_EQ(t.Count("sound-stop", handleOf(titleLoops[1])), 0u) << "the title now playing keeps its music";
}

TEST(SceneChange, AClassicGameOverForgetsTheSavedRunEvenAfterAQuit) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tilefall-scene-change-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // A run whose stage 1 was cleared earlier (the marker is saved), and whose next
    // board fails: the game over deletes the marker and saves at once.
    std::string setup = "store-set ClassicGameData 1\nstore-set classic_lastStage 2\nstore-set classic_lastScore 10\napp pause\n";
    RunResult first = RunTrace(setup + "mode Classic\nboard\n" + TopYellow(1) + "scene 1\nwait 6\ntap 0 9\ntap 0 9\nwait 20\n",
                           dir.string());
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(first.Count("popup-show", "\"Game Over Popup\""), 1u);
    long deleted = first.First("store-delete", "\"ClassicGameData\"").frame;
    ASSERT_GT(deleted, 0);
    bool savedAfter = false;
    for (const TraceLine& l : first.All("store-save"))
        if (l.frame >= deleted) savedAfter = true;
    EXPECT_TRUE(savedAfter);
    // The next program start finds no run to continue.
    RunResult second = RunTrace("scene 0\nwait 1\nclick Play Button\nwait 0.5\ndump state\n", dir.string());
    EXPECT_EQ(second.Count("popup-show", "\"Continue Popup\""), 0u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tf::test
