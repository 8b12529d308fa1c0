// What the scenario runner shows of the game: pictures by name, every copy of an
// effect, the fade, the random draws, the Timed clock, the scenario's own store
// writes and a press released within its frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "scenario_harness.h"

namespace tf::test {
namespace {

// A board whose top row is one blue group of ten over rows with no group.
std::string TopBlue() {
    std::string rows = "0000000000\n";
    for (int r = 1; r < 10; ++r) rows += r % 2 ? "2121212121\n" : "1212121212\n";
    return rows;
}

TEST(ScenarioRunner, DumpObjectNamesThePictureShown) {
    RunResult t = RunTrace("mode OneStage\nboard\n" + TopBlue() + "scene 1\nwait 2\ndump object Pause Button\n" +
                           "tap 0 9\ntap 0 9\nwait 1\ndump object Praise\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_NE(t.First("object", "\"Pause Button\"").detail.find(" sprite=\"RoundedRect\""), std::string::npos)
        << t.First("object", "\"Pause Button\"").detail;
    // Ten blocks in one pop earn the first praise word.
    const std::string praise = t.First("object", "\"Praise\"").detail;
    EXPECT_NE(praise.find(" sprite=\"Lettering\" lettering=\"Good!\""), std::string::npos) << praise;
}

TEST(ScenarioRunner, DumpObjectsListsEveryVisibleCopy) {
    // Ten blocks pop one after another; each sends a flying number up.
    RunResult t = RunTrace("mode OneStage\nboard\n" + TopBlue() + "scene 1\nwait 2\ntap 0 9\ntap 0 9\nframes 20\n" +
                           "dump objects Score Fx\ndump objects No Such Thing\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const TraceLine header = t.First("objects", "\"Score Fx\"");
    ASSERT_NE(header.frame, -1);
    const std::size_t shown = t.Count("object", "\"Score Fx\"");
    EXPECT_GE(shown, 2u) << "numbers still in flight";
    EXPECT_EQ(header.detail, "\"Score Fx\" count=" + std::to_string(shown));
    EXPECT_EQ(t.First("objects", "\"No Such Thing\"").detail, "\"No Such Thing\" count=0");
}

TEST(ScenarioRunner, TheFadeIsTracedWhileItMoves) {
    RunResult t = RunTrace("mode OneStage\nscene 1\nwait 4\nclick Pause Button\nwait 0.3\nclick Home Button\nwait 3\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto fades = t.All("fade");
    ASSERT_FALSE(fades.empty());
    // Opening: the cover clears from 1 to 0, a step each frame; leaving: it rises again.
    EXPECT_EQ(fades.front().frame, 1);
    long clear = -1;
    for (const TraceLine& l : fades)
        if (clear < 0 && l.detail == "alpha=0") clear = l.frame;
    EXPECT_NEAR(clear, 75, 1) << "0.8 a second clears in 1.25 s";
    for (std::size_t i = 1; i < fades.size() && fades[i].frame <= clear; ++i)
        EXPECT_EQ(fades[i].frame, fades[i - 1].frame + 1) << "one step a frame";
    // Leaving: the cover rises from the frame the fade-out starts until the title loads.
    const long fadeOut = t.First("routine-start", "\"FadeToMainScene\"").frame;
    const long titleLoad = t.Last("scene", "0").frame;
    ASSERT_GT(fadeOut, clear);
    ASSERT_GT(titleLoad, fadeOut);
    std::size_t rising = 0;
    for (const TraceLine& l : fades)
        if (l.frame >= fadeOut && l.frame <= titleLoad) ++rising;
    EXPECT_EQ(rising, static_cast<std::size_t>(titleLoad - fadeOut + 1));
    const std::string last = t.Last("fade").detail;  // the title's cover has cleared by now
    EXPECT_EQ(last, "alpha=0");
    double atLoad = -1;
    for (const TraceLine& l : fades)
        if (l.frame == titleLoad - 1) atLoad = std::atof(l.detail.c_str() + 6);
    EXPECT_NEAR(atLoad, 0.64, 0.02) << "0.8 s of covering, then the title loads";
}

TEST(ScenarioRunner, RandomDrawsAreTracedOnlyWhenAskedFor) {
    const std::string play = "mode OneStage\nscene 1\nwait 2\n";
    RunResult quiet = RunTrace(play);
    EXPECT_EQ(quiet.Count("random"), 0u);
    RunResult loud = RunTrace("trace random on\n" + play);
    ASSERT_EQ(loud.exitCode, 0) << loud.errors;
    // The lay-in draws a colour for each of the hundred blocks, and a sideways offset for each row.
    EXPECT_EQ(loud.Count("random", "int min=0 max=5 value="), 100u);
    EXPECT_EQ(loud.Count("random", "float min=-50 max=50 value="), 10u);
    RunResult off = RunTrace("trace random on\ntrace random off\n" + play);
    EXPECT_EQ(off.Count("random"), 0u);
    RunResult queued = RunTrace("trace random on\ncolors 3\n" + play);
    EXPECT_EQ(queued.First("random", "int").detail, "int min=0 max=5 value=3 queued");
    EXPECT_EQ(RunTrace("trace random maybe\n").exitCode, 2);
}

TEST(ScenarioRunner, TheTimedClockStartAndStopAreTraced) {
    RunResult t = RunTrace("mode Timed\nscene 1\nwait 70\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("timed-clock", "start"), 1u);
    ASSERT_EQ(t.Count("timed-clock", "stop"), 1u);
    const TraceLine start = t.First("timed-clock", "start"), stop = t.First("timed-clock", "stop");
    EXPECT_EQ(t.First("text", "\"Mode Number\" \"59\"").frame, start.frame + 61) << "the first second counts from the start";
    EXPECT_NEAR(stop.time - start.time, 60.0, 1.0 / 30) << "sixty seconds of play";
    EXPECT_EQ(t.First("routine-start", "\"TimedGameFinished\"").frame, stop.frame);
    // Leaving stops a running clock too.
    RunResult left = RunTrace("mode Timed\nscene 1\nwait 8\nclick Pause Button\nwait 0.3\nclick Home Button\nwait 2\n");
    ASSERT_EQ(left.exitCode, 0) << left.errors;
    EXPECT_EQ(left.Count("timed-clock", "stop"), 1u);
    EXPECT_EQ(left.First("timed-clock", "stop").frame, left.First("click", "\"Home Button\"").frame);
}

TEST(ScenarioRunner, TheScenariosOwnStoreWritesAreMarkedAsSuch) {
    RunResult t = RunTrace("store-set bestScore_1stage 7\nstore-delete classic_lastStage\nmode OneStage\nscene 1\nwait 1\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.First("scenario-store-set").detail, "\"bestScore_1stage\" 7");
    EXPECT_EQ(t.First("scenario-store-delete").detail, "\"classic_lastStage\"");
    EXPECT_EQ(t.Count("store-set", "bestScore_1stage"), 0u) << "not the game's";
}

TEST(ScenarioRunner, ATapCanBePressedAndReleasedInOneFrame) {
    const std::string play = "mode OneStage\nboard\n" + TopBlue() + "scene 1\nwait 2\ndump state\n";
    RunResult two = RunTrace(play + "tap 0 9\ndump state\n");
    RunResult one = RunTrace(play + "tap 0 9 same-frame\ndump state\n");
    ASSERT_EQ(one.exitCode, 0) << one.errors;
    EXPECT_EQ(two.All("state")[1].frame - two.All("state")[0].frame, 2);
    EXPECT_EQ(one.All("state")[1].frame - one.All("state")[0].frame, 1);
    EXPECT_EQ(two.Count("sound", "\"Bubble click\""), 1u);
    // The game takes a press before a release of the same frame (its input rule),
    // so the release, and with it the tap, is not seen.
    EXPECT_EQ(one.Count("sound", "\"Bubble click\""), 0u);
    EXPECT_EQ(RunTrace(play + "tap 0 9 soon\n").exitCode, 2);
    EXPECT_EQ(RunTrace(play + "touch 10 10 same-frame\n").exitCode, 0);
}

// The advertising SDK tells of a pause or a return on a thread of its own; the
// runner takes its hand-over at a fixed point of the frame, so the "App State"
// lines, and all that follows them, land on the same frames in every run.
TEST(ScenarioRunner, AppPauseAndResumeRepeatFrameForFrame) {
    const std::string scenario = "consent yes\nscene 0\nwait 1\napp pause\napp resume\nframes 5\napp pause\nframes 2\napp resume\nframes 5\n";
    const RunResult first = RunTrace(scenario);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(first.Count("log", "\"App State is Background\""), 2u);
    ASSERT_EQ(first.Count("log", "\"App State is Foreground\""), 2u);
    for (int run = 1; run < 50; ++run) {
        const RunResult again = RunTrace(scenario);
        ASSERT_EQ(again.text, first.text) << "run " << run;
    }
}

}  // namespace
}  // namespace tf::test
