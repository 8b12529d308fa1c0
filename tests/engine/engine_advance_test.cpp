// A watched game's speed: Advance runs whole frames back to back and draws only the
// last, so a faster playback is the same game; and an idle loop waits that much less.
#include <gtest/gtest.h>

#include "engine_test_util.h"

namespace tf::test {
namespace {

TEST(Advance, RunsWholeFramesAndDrawsOnlyTheLast) {
    for (int speed : {1, 2, 4}) {
        SCOPED_TRACE(speed);
        Engine engine;
        NoteRenderer renderer;
        engine.SetRenderer(&renderer);
        GameObject* go = engine.CreateObject("mover");
        DOMoveX(go, 100, 10);  // the picture changes in every frame
        RunFrames(engine, 2);
        engine.framesPerDraw = speed;
        const std::uint64_t frames = engine.frameCount();
        const int drawn = renderer.frames;
        const double time = engine.clock().time;
        int between = 0;
        for (int i = 0; i < 10; ++i) engine.Advance(kStep, [&] { ++between; });
        EXPECT_EQ(engine.frameCount() - frames, static_cast<std::uint64_t>(10 * speed));
        EXPECT_EQ(renderer.frames - drawn, 10);
        EXPECT_EQ(between, 10 * speed);
        EXPECT_NEAR(engine.clock().time - time, 10 * speed * kStep, 1e-9);  // each a frame of game time
    }
}

TEST(Advance, AnIdleLoopWaitsLessByTheSpeed) {
    for (int speed : {1, 2, 4}) {
        Engine engine;
        GameObject* go = engine.CreateObject("owner");
        auto* probe = go->AddComponent<Probe>();
        RunFrames(engine, 2);
        engine.AddInvoke(probe, "later", [] {}, 2.0f);
        // A Probe has an Update of its own: it asks for every frame, so take it away.
        probe->enabled = false;
        engine.framesPerDraw = speed;
        EXPECT_NEAR(engine.SecondsUntilDue(), 2.0 / speed, 1e-6) << speed;
    }
}

}  // namespace
}  // namespace tf::test
