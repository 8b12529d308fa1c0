// Tweens: exact landing, one completion, unscaled time, death with the target.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/render/components.h"

namespace tf::test {
namespace {

// Starts tweens on objects in a fresh Engine, steps it by fixed sixtieths of a second, and checks
// the values left on the target. Durations are therefore counted in frames: 0.3 s is 18 and 0.5 s
// is 30. Completion callbacks and activeTweens show whether a tween has ended and been released.
TEST(Tweens, LandExactlyOnTargetAndCompleteOnce) {
    const Ease eases[] = {Ease::Linear, Ease::OutQuad, Ease::InOutCubic, Ease::OutExpo, Ease::InExpo,
                          Ease::OutBack, Ease::InBack};
    for (Ease ease : eases) {
        Engine e;
        GameObject* go = e.CreateObject("x");
        go->SetPosition({-320, 580, 80});
        int completions = 0;
        // The odd target catches rounding: in float, -320 + (0.1f + 320) gives about 0.100006, so
        // the end value has to be assigned rather than interpolated.
        DOMove(go, {0.1f, -256, 80}, 0.7f).SetEase(ease).OnComplete([&] { ++completions; });
        RunFrames(e, 41);
        EXPECT_EQ(completions, 0) << "0.7 s is 42 frames";
        RunFrames(e, 1);
        EXPECT_EQ(go->position(), Vec3(0.1f, -256, 80)) << static_cast<int>(ease);
        // The extra half second would expose a second completion or a tween that is never
        // released.
        RunFrames(e, 30);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(e.activeTweens(), 0u);
    }
}

TEST(Tweens, EasesMapEndsExactly) {
    // The cast walks the enum by number, so an ease declared after InOutBack would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBack); ++i) {
        EXPECT_EQ(Evaluate(static_cast<Ease>(i), 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(static_cast<Ease>(i), 1.0f), 1.0f);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f) << "out-back overshoots";
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f) << "in-back pulls back first";
    // Out-quad is 1 - (1 - t)^2, which at 0.5 gives 1 - 0.25 = 0.75.
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
}

TEST(Tweens, UnscaledTweenRunsWhileTimeIsStopped) {
    Engine e;
    GameObject* scaled = e.CreateObject("scaled");
    GameObject* unscaled = e.CreateObject("unscaled");
    scaled->SetLocalScale({0, 0, 0});
    unscaled->SetLocalScale({0, 0, 0});
    DOScale(scaled, 1, 0.3f);
    bool done = false;
    DOScale(unscaled, 1, 0.3f).SetUpdate(true).OnComplete([&] { done = true; });
    // Both tweens already exist when time stops, so the scale has to be honoured on each frame,
    // not just at creation.
    e.clock().timeScale = 0;
    RunFrames(e, 18);
    EXPECT_TRUE(done);
    EXPECT_EQ(unscaled->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(scaled->localScale(), Vec3(0, 0, 0));
}

TEST(Tweens, DieSilentlyWithTheirTarget) {
    Engine e;
    GameObject* go = e.CreateObject("x");
    bool completed = false;
    DOMoveX(go, 100, 0.5f).OnComplete([&] { completed = true; });
    // Five of 30 frames leave the tween in mid-flight; the 60 frames after the destroy run well
    // past its planned end.
    RunFrames(e, 5);
    e.Destroy(go);
    RunFrames(e, 60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(e.activeTweens(), 0u);
}

TEST(Tweens, PunchReturnsToTheStartScaleAndFadeReachesItsAlpha) {
    Engine e;
    GameObject* go = e.CreateObject("x");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetAlpha(0);
    DOPunchScale(go, {0.1f, 0.1f, 0.1f}, 0.2f, 10, 1);
    DOFade(sprite, 1, 0.3f);
    RunFrames(e, 3);
    EXPECT_NE(go->localScale(), Vec3(1, 1, 1));
    EXPECT_GT(sprite->color().a, 0.0f);
    // That makes 23 frames in all, beyond both the punch (12) and the fade (18).
    RunFrames(e, 20);
    EXPECT_EQ(go->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(sprite->color().a, 1.0f);
}

TEST(Tweens, LocalMoveXKeepsYAndZ) {
    Engine e;
    GameObject* panel = e.CreateObject("panel");
    // The raised parent separates local from world y, 40 against 140, so mixing the two would
    // show.
    panel->SetPosition({0, 100, 0});
    GameObject* line = e.CreateObject("line", panel);
    line->SetLocalPosition({800, 40, 2});
    DOLocalMoveX(line, 0, 0.5f);
    RunFrames(e, 30);
    EXPECT_EQ(line->localPosition(), Vec3(0, 40, 2));
}

}  // namespace
}  // namespace tf::test
