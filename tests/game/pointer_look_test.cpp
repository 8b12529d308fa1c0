// Buttons and toggles answer the pointer: brighter under the mouse, sunk while held,
// back at rest when the pointer leaves; and every one can be hit over all of its
// drawn face, with a face a pointer can find.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/render/components.h"

namespace tf::test {
namespace {

Vec2 ScreenOf(GameObject* go) {
    Vec3 s = Camera::main()->WorldToScreenPoint(go->position());
    return {s.x, s.y};
}

void Pointer(GameFixture& f, Vec2 at, bool down, bool up, bool held) {
    FrameInput in;
    in.mousePosition = at;
    in.mouseMoved = true;
    in.mouseDown = down;
    in.mouseUp = up;
    in.mouseHeld = held;
    f.engine.SetInput(in);
    f.Frames(1);
}

TEST(PointerLook, HoverBrightensPressSinksAndLeavingRests) {
    GameFixture f(GameMode::Move);
    f.Frames(2);
    GameObject* pause = f.engine.Find("Pause Button");
    ASSERT_NE(pause, nullptr);
    GameObject* icon = pause->Find("Icon");
    using Look = Engine::PointerLook;
    DrawList rest = f.engine.BuildDrawList();

    Pointer(f, ScreenOf(pause), false, false, false);
    EXPECT_EQ(f.engine.LookOf(pause), Look::Hovered);
    EXPECT_EQ(f.engine.LookOf(icon), Look::Hovered);  // the whole button lights up
    EXPECT_EQ(f.engine.LookOf(f.engine.Find("Sound Toggle")), Look::Rest);

    Pointer(f, ScreenOf(pause), true, false, true);
    EXPECT_EQ(f.engine.LookOf(pause), Look::Pressed);
    DrawList pressed = f.engine.BuildDrawList();
    ASSERT_EQ(pressed.items.size(), rest.items.size());
    int sunk = 0;
    for (std::size_t i = 0; i < rest.items.size(); ++i) {
        const DrawItem &a = rest.items[i], &b = pressed.items[i];
        if (a.kind != DrawItem::Kind::Sprite || a.world.y == b.world.y) continue;
        EXPECT_LT(b.world.y, a.world.y);
        EXPECT_LT(b.color.r + b.color.g + b.color.b, a.color.r + a.color.g + a.color.b + 1e-6f);
        ++sunk;
    }
    EXPECT_EQ(sunk, 2);  // the face and its icon, nothing else

    // Dragged off while held: back at rest, and the release clicks nothing.
    Pointer(f, {5, 5}, false, false, true);
    EXPECT_EQ(f.engine.LookOf(pause), Look::Rest);
    Pointer(f, {5, 5}, false, true, false);
    EXPECT_EQ(f.engine.LookOf(pause), Look::Rest);
    EXPECT_FALSE(f.main->pausePop->activeSelf());
}

TEST(PointerLook, AHeldButtonIsHitWhereverItIsDrawnSunk) {
    GameFixture f(GameMode::Move);
    f.Frames(280);
    GameObject* pause = f.engine.Find("Pause Button");
    Vec3 bottom = pause->position() - Vec3{0, 34 + 2, 0};  // 2 units below its resting face (68 high)
    Vec3 at = Camera::main()->WorldToScreenPoint(bottom);
    Pointer(f, ScreenOf(pause), true, false, true);
    Pointer(f, {at.x, at.y}, false, false, true);
    EXPECT_EQ(f.engine.LookOf(pause), Engine::PointerLook::Pressed);
    Pointer(f, {at.x, at.y}, false, true, false);
    f.Frames(2);
    EXPECT_TRUE(f.main->pausePop->activeSelf());
}

TEST(PointerLook, APopupOpeningUnderAStillPointerTakesTheHover) {
    GameFixture f(GameMode::Move);
    f.Frames(280);
    GameObject* pause = f.engine.Find("Pause Button");
    Pointer(f, ScreenOf(pause), false, false, false);
    ASSERT_EQ(f.engine.LookOf(pause), Engine::PointerLook::Hovered);
    f.main->OnPauseButton();  // the P key: the pointer has not moved
    f.Frames(3);
    EXPECT_EQ(f.engine.LookOf(pause), Engine::PointerLook::Rest);
}

TEST(PointerLook, AButtonPressedFromTheKeyboardSinksForAMoment) {
    GameFixture f(GameMode::Move);
    f.Frames(280);
    f.engine.SetInput([] {
        FrameInput in;
        in.keysDown = {KeyCode::P};
        return in;
    }());
    f.Frames(20);
    GameObject* resume = f.engine.Find("Resume Button");
    ASSERT_NE(resume, nullptr);
    f.engine.SetInput([] {
        FrameInput in;
        in.keysDown = {KeyCode::Return};
        return in;
    }());
    f.Frames(1);
    EXPECT_EQ(f.engine.LookOf(resume), Engine::PointerLook::Pressed);
    f.Frames(10);  // a sixth of a second later it has risen
    EXPECT_EQ(f.engine.LookOf(resume), Engine::PointerLook::Rest);
}

TEST(PointerLook, InvisibleCatchersNeverLightUp) {
    GameFixture f(GameMode::Move);
    f.Frames(280);
    f.main->OnPauseButton();
    f.Frames(30);
    GameObject* hidden = f.engine.Find("Hidden Button");
    ASSERT_NE(hidden, nullptr);
    Pointer(f, {3, 3}, false, false, false);  // beside the popup, over the hidden button
    EXPECT_EQ(f.engine.LookOf(hidden), Engine::PointerLook::Rest);
    // It is what the pointer is over: only its flag keeps it dark.
    hidden->GetComponent<Button>()->showsStates = true;
    EXPECT_EQ(f.engine.LookOf(hidden), Engine::PointerLook::Hovered);
}

// Each scene's buttons and toggles at the window a 1366 x 768 screen opens with:
// the area the engine takes presses in holds every picture of the button, and is
// at least 32 pixels across, a comfortable mouse target.
TEST(PointerLook, EveryButtonIsHitOverItsWholeFaceAndIsPointerSized) {
    for (int scene : {scenes::kTitleScene, scenes::kGameScene}) {
        GameFixture f(GameMode::Classic, 378, 672);
        if (scene == scenes::kTitleScene) f.engine.LoadSceneNow(scenes::kTitleScene);
        f.Frames(2);
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        float pixelsPerUnit = 672.0f / (2 * cam->orthographicSize);
        std::vector<GameObject*> controls;
        GameObject* canvas = f.engine.Find("Canvas");
        for (Button* b : canvas->GetComponentsInChildren<Button>(true))
            if (b->showsStates) controls.push_back(b->gameObject());  // not the full-screen catchers
        for (Toggle* t : canvas->GetComponentsInChildren<Toggle>(true)) controls.push_back(t->gameObject());
        int checked = 0;
        for (GameObject* go : controls) {
            // Hidden popups' buttons are measured as they would stand when shown.
            for (GameObject* g = go; g; g = g->parent()) g->SetActive(true);
            Rect hit;
            ASSERT_TRUE(f.engine.PressArea(go, hit)) << go->name();
            for (Image* part : go->GetComponentsInChildren<Image>(true)) {
                Vec2 size = part->DrawSize(), pivot = part->DrawPivot();
                Vec3 s = part->gameObject()->lossyScale(), p = part->gameObject()->position();
                float x0 = p.x - pivot.x * size.x * s.x, y0 = p.y - pivot.y * size.y * s.y;
                float x1 = x0 + size.x * s.x, y1 = y0 + size.y * s.y;
                const float slack = 0.01f;
                EXPECT_TRUE(x0 >= hit.x - slack && y0 >= hit.y - slack && x1 <= hit.x + hit.w + slack &&
                            y1 <= hit.y + hit.h + slack)
                    << go->name() << "/" << part->gameObject()->name();
            }
            EXPECT_GE(std::min(hit.w, hit.h) * pixelsPerUnit, 32.0f) << go->name();
            ++checked;
        }
        EXPECT_GT(checked, 3) << scene;
    }
}

}  // namespace
}  // namespace tf::test
