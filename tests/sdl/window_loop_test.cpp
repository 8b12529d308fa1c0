// The real window loop, run on the dummy video driver with a scripted clock
// (window_loop_harness.h): telling the game of a pause is no frame, and nothing
// ticks in the background; a quiet game sleeps and, on waking,
// runs the frames that fell in the sleep, so it traces frame for frame what a
// fixed-step run traces; a watched game at x2 and x4 keeps its speed through its
// quiet stretches.
#include <gtest/gtest.h>

#include "game/kept_replay.h"
#include "game/main.h"
#include "scenes/game_scene.h"
#include "window_loop_harness.h"

namespace tf::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// The lay-in's draws of a board whose columns 0-4 are one colour and 5-9 another.
std::vector<int> Halves() {
    std::vector<int> draws;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) draws.push_back(c < 5 ? 0 : 1);
    return draws;
}

TEST(WindowLoop, ThePauseIsToldWithoutAFrameAndNothingTicksInTheBackground) {
    WindowLoopHarness h;
    h.StartGame(GameMode::Timed);
    h.Minimise(8.0);
    h.Restore(18.0);
    double timeAt9 = -1, timeAt17 = -1;
    std::uint64_t framesAt9 = 0, framesAt17 = 0;
    h.At(9.0, [&] { timeAt9 = h.engine().clock().time, framesAt9 = h.engine().frameCount(); });
    h.At(17.0, [&] { timeAt17 = h.engine().clock().time, framesAt17 = h.engine().frameCount(); });
    ASSERT_EQ(h.RunUntil(22.0), 0);
    Recorder& t = h.trace();
    const TraceLine paused = t.First("log", "\"OnApplicationPause : True\"");
    ASSERT_GT(paused.frame, 0);
    EXPECT_EQ(t.First("store-save").frame, paused.frame) << "the game saved as it was told";
    // No frame runs for the pause, and none while in the background.
    EXPECT_EQ(framesAt9, static_cast<std::uint64_t>(paused.frame));
    EXPECT_EQ(framesAt17, framesAt9);
    EXPECT_DOUBLE_EQ(timeAt9, paused.time);
    EXPECT_DOUBLE_EQ(timeAt17, paused.time);
    const TraceLine resumed = t.First("log", "\"OnApplicationPause : False\"");
    EXPECT_EQ(resumed.frame, paused.frame) << "the first frame back tells of the return";
    for (const TraceLine& l : t.All("text", "\"Mode Number\""))
        EXPECT_FALSE(l.frame > paused.frame && l.frame <= static_cast<long>(framesAt17)) << "a tick in the background: " << l.detail;
    // Back in the foreground the clock runs on from where it stopped.
    EXPECT_NEAR(h.engine().clock().time, paused.time + (22.0 - 18.0), 3 * kFrame);
}

// A Timed game left alone: the loop sleeps between the clock's ticks, and the trace
// is the one a fixed-step run of as many frames writes, line for line.
TEST(WindowLoop, AQuietGameSleepsAndCatchesUpFrameForFrame) {
    WindowLoopHarness h;
    h.StartGame(GameMode::Timed);
    ASSERT_EQ(h.RunUntil(12.0), 0);
    const long frames = static_cast<long>(h.engine().frameCount());
    EXPECT_NEAR(static_cast<double>(frames) * kFrame, 12.0, 2 * kFrame) << "game time follows the clock";
    EXPECT_GE(h.clock().WaitsLongerThan(0.5), 5) << "the loop slept between the ticks";
    for (long f = 1; f <= frames; ++f) {
        // No frame runs before its time on the clock.
        const double at = h.LoopSecondsAt(f);
        if (at >= 0) {
            EXPECT_GE(at + 1e-6, static_cast<double>(f - 1) * kFrame) << "frame " << f;
        }
    }

    Host reference(CreateGameServices("", true, true, false));
    std::vector<TraceLine> fixed;
    {
        Recorder r(reference.engine());
        reference.store().SetInt(PrefKeys::Pref_Key_GuideShown, 1);
        r.lines.clear();  // set up as the harness's own store is, before its trace
        Main::gameMode = GameMode::Timed;
        reference.engine().random().Seed(7);
        reference.engine().LoadSceneNow(scenes::kGameScene);
        for (long f = 0; f < frames; ++f) reference.engine().Frame(kFrame);
        fixed = r.lines;
    }
    const std::vector<TraceLine>& looped = h.trace().lines;
    ASSERT_EQ(looped.size(), fixed.size());
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        EXPECT_EQ(looped[i].frame, fixed[i].frame) << fixed[i].kind << " " << fixed[i].detail;
        EXPECT_EQ(looped[i].kind + " " + looped[i].detail, fixed[i].kind + " " + fixed[i].detail);
    }
}

// Two pops of fifty in a OneStage game, kept; then watched at x2 and x4: from the
// speed's change to the result the loop's clock runs that many times slower than
// the game's, quiet stretches (the wait for the second pop, the clearing bonus)
// included.
TEST(WindowLoop, AWatchedGameKeepsItsSpeedThroughItsQuietStretches) {
    for (int speed : {2, 4}) {
        SCOPED_TRACE(speed);
        WindowLoopHarness h;
        h.StartGame(GameMode::OneStage, Halves());
        h.ClickCell(4.0, 0, 0);
        h.ClickCell(4.5, 0, 0);
        h.ClickCell(16.0, 0, 0);  // ten seconds of quiet after the first pop
        h.ClickCell(16.5, 0, 0);
        h.At(36.0, [&] {
            WatchChoice::replay = LoadKeptReplay(*h.host().services().records, ReplaySlot::OneStage);
            WatchChoice::slot = ReplaySlot::OneStage;
            ASSERT_TRUE(WatchChoice::replay) << "the played game was kept";
            // Posted: it wakes the loop from its idle wait, as work from another thread does.
            h.engine().Post([&h] { h.engine().LoadScene(scenes::kGameScene); });
        });
        h.ClickObject(37.0, "Speed Button");
        if (speed == 4) h.ClickObject(37.5, "Speed Button");
        ASSERT_EQ(h.RunUntil(60.0), 0);
        Recorder& t = h.trace();
        ASSERT_EQ(t.Count("watch", "start"), 1u);
        const TraceLine faster = t.Last("watch", "speed");
        ASSERT_EQ(faster.detail, "speed " + std::to_string(speed));
        const TraceLine done = t.First("watch", "reproduced");
        ASSERT_GT(done.frame, faster.frame) << "the watched game reached the kept result";
        const double game = static_cast<double>(done.frame - faster.frame) * kFrame;
        const double loop = h.LoopSecondsAt(done.frame) - h.LoopSecondsAt(faster.frame);
        ASSERT_GT(game, 15.0);
        EXPECT_NEAR(loop * speed, game, 0.1 * game) << "game " << game << " s in " << loop << " s";
    }
}

// The same OneStage game played twice through the loop, once with a trip to the
// background in the middle of its first pop (and an idle wait after it): telling
// the game of the pause is no frame and takes no game time, so both keep the very
// same moves at the same game times, and the one with the trip is watched to its score.
TEST(WindowLoop, AGameWithATripToTheBackgroundKeepsTheTapsOfOneWithout) {
    constexpr double kAway = 7.0;
    // The pause is seen by the pump of frame 300, which ran at 5 s.
    const double minimise = 299.9 * kFrame;
    auto play = [&](WindowLoopHarness& h, bool away) {
        h.StartGame(GameMode::OneStage, Halves());
        // After the restore the loop's frames keep their place from it, one frame
        // period after the pump that saw the pause.
        const double later = away ? kAway - 0.1 * kFrame : 0;
        h.ClickCell(4.0, 0, 0);
        h.ClickCell(4.5, 0, 0);  // the pop of fifty, 2.5 s of blocks bursting one by one
        if (away) {
            h.Minimise(minimise);
            h.Restore(minimise + kAway);
        }
        h.ClickCell(6.0 + later, 0, 0);  // refused while the pop runs: no move
        h.ClickCell(12.0 + later, 0, 0);
        h.ClickCell(12.5 + later, 0, 0);
        ASSERT_EQ(h.RunUntil(30.0 + later), 0);
    };
    WindowLoopHarness stayed;
    play(stayed, false);
    WindowLoopHarness away;
    play(away, true);
    ASSERT_EQ(away.trace().Count("log", "\"OnApplicationPause : True\""), 1u);
    const auto keptStayed = LoadKeptReplay(*stayed.host().services().records, ReplaySlot::OneStage);
    const auto keptAway = LoadKeptReplay(*away.host().services().records, ReplaySlot::OneStage);
    ASSERT_TRUE(keptStayed && keptAway);
    ASSERT_EQ(keptStayed->moves.size(), 4u);
    EXPECT_EQ(keptAway->moves, keptStayed->moves);
    EXPECT_EQ(keptAway->endTime, keptStayed->endTime);
    EXPECT_EQ(keptAway->score, keptStayed->score);

    WindowLoopHarness watch;
    WatchChoice::replay = keptAway;
    WatchChoice::slot = ReplaySlot::OneStage;
    watch.StartGame(GameMode::OneStage);
    ASSERT_EQ(watch.RunUntil(25.0), 0);
    EXPECT_EQ(watch.trace().Count("watch", "reproduced score=" + std::to_string(keptAway->score)), 1u);
}

}  // namespace
}  // namespace tf::test
