// The screen fade: the overlay's opacity moving by its speed in its direction,
// always within 0..1, and the fade that leads out of the game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/fading.h"
#include "game_fixture.h"

namespace tf::test {
namespace {

// Returns null when there is no object named Main. Call it again after a scene change, because the
// pointer belongs to the scene it was found in.
Fading* FadeOf(GameFixture& f) {
    GameObject* go = f.engine.Find("Main");
    return go ? go->GetComponent<Fading>() : nullptr;
}

TEST(Fade, SceneOpensCoveredAndClearsInOneAndAQuarterSeconds) {
    GameFixture f;
    Fading* fade = FadeOf(f);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->alpha, 1.0f);
    EXPECT_EQ(fade->fadeDir, -1);
    EXPECT_EQ(fade->fadeSpeed, 0.8f);
    // Each frame takes off 0.8 / 60, so frame 30 expects 0.6 and frame 75 expects 0. The remaining
    // frames check that the value rests at 0.
    for (int k = 1; k <= 300; ++k) {
        f.Frames(1);
        const float expected = std::max(0.0f, 1.0f - 0.8f * static_cast<float>(k) / 60.0f);
        ASSERT_NEAR(fade->alpha, expected, 1e-4) << "frame " << k;
    }
    EXPECT_EQ(fade->alpha, 0.0f);
}

TEST(Fade, AnIdleWindowKeepsDrawingUntilTheFadeIsDone) {
    // Nothing else moves: only the fade tells the window loop it cannot sleep yet.
    Engine engine;
    auto* fade = engine.CreateObject("Main")->AddComponent<Fading>();
    // The fade ends after 75 frames, so 80 leave a few in which the engine must report that
    // nothing is due.
    for (int frame = 1; frame <= 80; ++frame) {
        engine.Frame(1.0 / 60.0);
        if (fade->alpha > 0) {
            ASSERT_EQ(engine.SecondsUntilDue(), 0) << "frame " << frame << " alpha " << fade->alpha;
        }
    }
    EXPECT_EQ(fade->alpha, 0.0f);
    EXPECT_GE(engine.SecondsUntilDue(), kNothingDue);
    fade->BeginFade(+1);
    // No frame runs after BeginFade: the call itself must make the engine due, or a sleeping
    // window would not wake to draw the fade.
    EXPECT_EQ(engine.SecondsUntilDue(), 0);
}

// At speed 100 one frame moves 1.67, more than the whole range, so 0.2 must stop at 1. The starts
// at 1.7 and -0.4 show that the limits apply even with direction 0.
TEST(Fade, AlphaStaysWithinZeroAndOneAndHoldsWithoutDirection) {
    struct Case { float alpha; int dir; float speed; int frames; float expected; } cases[] = {
        {0.5f, +1, 0.8f, 600, 1.0f},  {0.5f, -1, 0.8f, 600, 0.0f}, {0.37f, 0, 0.8f, 300, 0.37f},
        {0.0f, 0, 0.8f, 10, 0.0f},    {1.0f, 0, 0.8f, 10, 1.0f},   {0.2f, +1, 100.0f, 1, 1.0f},
        {0.9f, -1, 100.0f, 1, 0.0f},  {1.7f, 0, 0.8f, 1, 1.0f},    {-0.4f, 0, 0.8f, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alpha) + " dir " + std::to_string(c.dir) + " speed " + std::to_string(c.speed));
        GameFixture f;
        Fading* fade = FadeOf(f);
        ASSERT_NE(fade, nullptr);
        f.Frames(1);
        fade->alpha = c.alpha;
        fade->fadeDir = c.dir;
        fade->fadeSpeed = c.speed;
        for (int i = 0; i < c.frames; ++i) {
            f.Frames(1);
            ASSERT_GE(fade->alpha, 0.0f) << i;
            ASSERT_LE(fade->alpha, 1.0f) << i;
        }
        EXPECT_FLOAT_EQ(fade->alpha, c.expected);
    }
}

TEST(Fade, BeginFadeTurnsTheDirectionAndReportsTheSpeed) {
    GameFixture f;
    Fading* fade = FadeOf(f);
    // 100 frames finish the opening fade of 75, so the new fade starts from exactly 0.
    f.Frames(100);
    ASSERT_EQ(fade->alpha, 0.0f);
    fade->fadeSpeed = 2.0f;
    EXPECT_EQ(fade->BeginFade(1), 2.0f);
    EXPECT_EQ(fade->fadeDir, 1);
    f.Frames(15);
    // 15 frames are a quarter of a second, which at speed 2 gives 0.5.
    EXPECT_NEAR(fade->alpha, 0.5f, 1e-4);
    fade->OnSceneLoaded(0);
    EXPECT_EQ(fade->fadeDir, -1);
}

TEST(Fade, LeavingTheGameFadesInForEightTenthsOfASecondThenLoadsTheTitle) {
    GameFixture f(GameMode::Move);
    f.Frames(300);
    Fading* fade = FadeOf(f);
    ASSERT_EQ(fade->alpha, 0.0f);
    f.main->GotoMainMenu();
    std::vector<float> alphas;
    int frames = 0;
    // The limit turns a scene change that does not come into a failed check instead of an endless
    // loop.
    while (frames < 300) {
        f.Frames(1);
        ++frames;
        // The scene is checked before alpha is read, because fade belongs to the game scene and
        // must not be used once that scene has been left.
        if (f.engine.activeScene() != 1) break;
        alphas.push_back(fade->alpha);
    }
    ASSERT_EQ(f.engine.activeScene(), 0);
    // 0.5 s before the fade starts, 0.8 s of fading.
    EXPECT_NEAR(frames, 78, 1);
    // These are the frames of the half second of waiting, during which the overlay must stay
    // clear.
    for (int i = 0; i < 29; ++i) EXPECT_EQ(alphas[static_cast<std::size_t>(i)], 0.0f) << i;
    // Short of fully covered when the title takes over: 0.8 s at 0.8 per second.
    EXPECT_NEAR(alphas.back(), 0.64f, 0.03f);
    EXPECT_LT(alphas.back(), 1.0f);
    // The title opens covered and clears.
    Fading* title = FadeOf(f);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fadeDir, -1);
    // One frame clears about 0.013, so this allows the title no more than three frames of fading.
    EXPECT_GT(title->alpha, 0.95f);
}

}  // namespace
}  // namespace tf::test
