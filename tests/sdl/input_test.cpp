// SDL events become engine input and app events: positions flipped to the engine's
// lower-left origin, taps split over frames so none is lost, touches tracked per
// finger, the back key, app pause on minimize, and quitting.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/render/components.h"
#include "sdl_test_util.h"

namespace tf {
namespace {

// Width and height differ, so swapped axes show up in the expected positions. SDL counts y down
// from the top and the engine up from the bottom, so row y becomes kH - 1 - y: 20 becomes 79, and
// the last row, 99, becomes 0.
constexpr int kW = 200, kH = 100;

// Writes the app's pause and focus callbacks down in the order they arrive, so a test can compare
// whole sequences and notice a repeated call. The vectors are locals of the test body while the
// probe belongs to the engine, which lives longer: no frame that could report a pause or focus
// change may run after the body returns.
class PauseProbe : public Behaviour {
public:
    // Must be set before the first pause can arrive, as the callback uses it without a null check.
    std::vector<bool>* seen = nullptr;
    // May stay null, for tests that look at pauses alone.
    std::vector<bool>* focus = nullptr;
    void OnApplicationPause(bool paused) override { seen->push_back(paused); }
    void OnApplicationFocus(bool focused) override {
        if (focus) focus->push_back(focused);
    }
};

// Drives a real SDL window and an engine together. The helpers Mouse, Finger, Key and Window only
// put events in SDL's queue; nothing reaches the engine until Step. Events pushed between two
// steps therefore arrive in one pump, which is how the tests stage quick taps and bursts. Being
// declared last, platform_ is destroyed before engine_.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_ = test::MakePlatform(kW, kH);
        ASSERT_TRUE(platform_);
        Step();  // window creation events
    }
    // One pump and one engine frame; the frame's input is engine_.input().
    bool Step() {
        // Pumping comes first so that the frame right after it sees the new input. The frame runs
        // even when the pump reports the end, and the caller gets the pump's answer.
        bool running = platform_->PumpEvents(engine_);
        engine_.Frame(1.0 / 60);
        return running;
    }
    // Takes window pixels counted from the top left, and derives the button state from the event
    // type so the two agree. A which of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks an
    // event that SDL made from a touch.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.windowID = SDL_GetWindowID(platform_->window());
        SDL_PushEvent(&e);
    }
    // Positions are fractions of the window, as SDL reports fingers, with y counted from the top:
    // (0.25, 0.75) is pixel (50, 75) here, and (50, 24) for the engine.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Sends the key going down and no matching release, so the tests built on it rely on presses
    // lasting a single frame.
    void Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(platform_->window());
        SDL_PushEvent(&e);
    }
    Engine engine_;
    std::unique_ptr<sdl::SdlPlatform> platform_;
};

TEST_F(InputTest, EngineScreenSizeIsTheRendererOutput) {
    EXPECT_EQ(engine_.screenWidth(), kW);
    EXPECT_EQ(engine_.screenHeight(), kH);
}

TEST_F(InputTest, MouseButtonBecomesPressAndReleaseWithYFlipped) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Step();
    const FrameInput& in = engine_.input();
    EXPECT_TRUE(in.mouseDown);
    EXPECT_TRUE(in.mouseHeld);
    EXPECT_FALSE(in.mouseUp);
    EXPECT_EQ(in.mousePosition, (Vec2{10, kH - 1 - 20}));
    // A step without events separates the edge from the state: mouseDown lasts one frame,
    // mouseHeld stays until the release.
    Step();
    EXPECT_FALSE(engine_.input().mouseDown);
    EXPECT_TRUE(engine_.input().mouseHeld);
    Mouse(SDL_MOUSEBUTTONUP, 0, kH - 1);
    Step();
    EXPECT_TRUE(engine_.input().mouseUp);
    EXPECT_FALSE(engine_.input().mouseHeld);
    EXPECT_EQ(engine_.input().mousePosition, (Vec2{0, 0}));
}

// Down, up and down again arrive in one pump and need three frames, since a frame can show one
// edge of the button. Each frame must also carry the position of its own event, 52 and then 60,
// and not the last one queued.
TEST_F(InputTest, QuickClickIsSplitOverTwoFrames) {
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
    Mouse(SDL_MOUSEBUTTONUP, 52, 50);
    Mouse(SDL_MOUSEBUTTONDOWN, 60, 40);
    Step();
    EXPECT_TRUE(engine_.input().mouseDown);
    EXPECT_FALSE(engine_.input().mouseUp);
    Step();
    EXPECT_TRUE(engine_.input().mouseUp);
    EXPECT_FALSE(engine_.input().mouseDown);
    EXPECT_EQ(engine_.input().mousePosition, (Vec2{52, kH - 1 - 50}));
    Step();
    EXPECT_TRUE(engine_.input().mouseDown);
    EXPECT_EQ(engine_.input().mousePosition, (Vec2{60, kH - 1 - 40}));
}

// SDL can send a mouse event alongside a touch. Taking both would count one tap twice, as a finger
// and as a click.
TEST_F(InputTest, MouseEventsMadeFromTouchesAreIgnored) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    Step();
    EXPECT_FALSE(engine_.input().mouseDown);
}

TEST_F(InputTest, FingersAreReportedEveryFrameUntilTheyLift) {
    EXPECT_EQ(engine_.platform, RuntimePlatform::LinuxPlayer);
    Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f);
    Step();
    // The first touch switches the reported platform, which was LinuxPlayer until then.
    EXPECT_EQ(engine_.platform, RuntimePlatform::Android);
    ASSERT_EQ(engine_.input().touches.size(), 1u);
    Touch t = engine_.input().touches[0];
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // The engine numbers fingers itself: SDL's 77 becomes 0, and 5 becomes 1 below.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.position, (Vec2{50, kH - 1 - 75}));
    Step();
    ASSERT_EQ(engine_.input().touches.size(), 1u);
    EXPECT_EQ(engine_.input().touches[0].phase, TouchPhase::Stationary);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    // A y of 0 is the top edge, so it flips to the highest engine row, 99.
    Finger(SDL_FINGERMOTION, 77, 0.5f, 0.0f);
    Step();
    ASSERT_EQ(engine_.input().touches.size(), 2u);
    EXPECT_EQ(engine_.input().touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(engine_.input().touches[0].position, (Vec2{100, kH - 1}));
    EXPECT_EQ(engine_.input().touches[1].phase, TouchPhase::Began);
    EXPECT_EQ(engine_.input().touches[1].fingerId, 1);
    Finger(SDL_FINGERUP, 77, 0.5f, 0.0f);
    // A lifted finger stays in the list for one frame as Ended and is gone the frame after.
    Step();
    ASSERT_EQ(engine_.input().touches.size(), 2u);
    EXPECT_EQ(engine_.input().touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(engine_.input().touches[1].phase, TouchPhase::Stationary);
    Step();
    ASSERT_EQ(engine_.input().touches.size(), 1u);
    // The remaining finger moves to index 0 of the list but keeps its id, so code that follows a
    // finger has to go by fingerId and not by index.
    EXPECT_EQ(engine_.input().touches[0].fingerId, 1);
}

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerDownIsReported) {
    engine_.multiTouchEnabled = false;
    Finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f);
    Step();
    Finger(SDL_FINGERDOWN, 2, 0.8f, 0.8f);
    // The ignored finger's movement must not shift the first one either, which stays at (40, 79).
    Finger(SDL_FINGERMOTION, 2, 0.7f, 0.7f);
    Step();
    ASSERT_EQ(engine_.input().touches.size(), 1u);
    EXPECT_EQ(engine_.input().touches[0].position, (Vec2{40, kH - 1 - 20}));
    // The ignored finger lifts first. If its release were taken for the tracked finger's, or
    // reported as well, the list would not hold exactly one Ended touch.
    Finger(SDL_FINGERUP, 2, 0.7f, 0.7f);
    Finger(SDL_FINGERUP, 1, 0.2f, 0.2f);
    Step();
    ASSERT_EQ(engine_.input().touches.size(), 1u);
    EXPECT_EQ(engine_.input().touches[0].phase, TouchPhase::Ended);
    // Lets the Ended touch drop out before the next finger comes down.
    Step();
    // With the first finger gone the next one counts again.
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    Step();
    ASSERT_EQ(engine_.input().touches.size(), 1u);
    EXPECT_EQ(engine_.input().touches[0].phase, TouchPhase::Began);
}

// Both events are in the queue before the first pump, so the release has to wait a frame;
// otherwise Began would never be seen.
TEST_F(InputTest, QuickTapKeepsItsBeganForAFrame) {
    Finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 3, 0.1f, 0.1f);
    Step();
    ASSERT_EQ(engine_.input().touches.size(), 1u);
    EXPECT_EQ(engine_.input().touches[0].phase, TouchPhase::Began);
    Step();
    ASSERT_EQ(engine_.input().touches.size(), 1u);
    EXPECT_EQ(engine_.input().touches[0].phase, TouchPhase::Ended);
    Step();
    EXPECT_TRUE(engine_.input().touches.empty());
}

TEST_F(InputTest, EscapeAndTheBackKeyBothReadAsEscape) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        Step();
        EXPECT_TRUE(engine_.input().GetKeyDown(KeyCode::Escape)) << key;
        // No release was sent, yet the key must read as down for one frame only.
        Step();
        EXPECT_FALSE(engine_.input().GetKeyDown(KeyCode::Escape));
    }
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_F5;  // no use in the game
    SDL_PushEvent(&other);
    Step();
    EXPECT_TRUE(engine_.input().keysDown.empty());
}

// Each row sends one key press and expects exactly one engine code. Both Enter keys give the same
// code, and the modifiers lose their side: left Shift and right Ctrl arrive as plain Shift and
// Ctrl.
TEST_F(InputTest, KeysBecomeTheEnginesOwnCodes) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        int code;
        int modifiers;
    } cases[] = {
        {SDLK_RETURN, KMOD_NONE, KeyCode::Return, 0},   {SDLK_KP_ENTER, KMOD_NONE, KeyCode::Return, 0},
        {SDLK_SPACE, KMOD_NONE, KeyCode::Space, 0},     {SDLK_TAB, KMOD_LSHIFT, KeyCode::Tab, KeyMod::Shift},
        {SDLK_UP, KMOD_NONE, KeyCode::UpArrow, 0},      {SDLK_DOWN, KMOD_NONE, KeyCode::DownArrow, 0},
        {SDLK_LEFT, KMOD_NONE, KeyCode::LeftArrow, 0},  {SDLK_RIGHT, KMOD_NONE, KeyCode::RightArrow, 0},
        {SDLK_w, KMOD_NONE, KeyCode::W, 0},             {SDLK_q, KMOD_RCTRL, KeyCode::Q, KeyMod::Ctrl},
        {SDLK_m, KMOD_NONE, KeyCode::M, 0},             {SDLK_ESCAPE, KMOD_NONE, KeyCode::Escape, 0},
    };
    for (const Case& c : cases) {
        Key(c.sym, c.mod);
        Step();
        EXPECT_EQ(engine_.input().keysDown, (std::vector<int>{c.code})) << c.sym;
        EXPECT_EQ(engine_.input().modifiers, c.modifiers) << c.sym;
        Step();
        EXPECT_TRUE(engine_.input().keysDown.empty());
    }
}

// Both repeats arrive in the same pump and only the arrow comes through, so holding an arrow keeps
// moving while holding Enter does not confirm again and again.
TEST_F(InputTest, HeldArrowsRepeatButHeldEnterDoesNot) {
    Key(SDLK_LEFT, KMOD_NONE, true);
    Key(SDLK_RETURN, KMOD_NONE, true);
    Step();
    EXPECT_EQ(engine_.input().keysDown, (std::vector<int>{KeyCode::LeftArrow}));
}

TEST_F(InputTest, FullscreenKeysSwitchTheWindowAndNeverReachTheGame) {
    ASSERT_FALSE(platform_->fullscreen());
    Key(SDLK_F11);
    Step();
    EXPECT_TRUE(platform_->fullscreen());
    EXPECT_TRUE(engine_.input().keysDown.empty());
    // Alt+Enter has to be caught before the key table, where Enter alone would give Return. It
    // also undoes what F11 did, as both keys toggle the same state.
    Key(SDLK_RETURN, KMOD_LALT);
    Step();
    EXPECT_FALSE(platform_->fullscreen());
    EXPECT_TRUE(engine_.input().keysDown.empty());
}

// Losing the focus stops play but is no trip to the background: only minimising or
// hiding the window is an app pause, so only its end is a return to the foreground.
TEST_F(InputTest, LosingTheFocusStopsPlayWithoutPausingTheApp) {
    std::vector<bool> paused, focus;
    auto* probe = engine_.CreateObject("probe")->AddComponent<PauseProbe>();
    probe->seen = &paused;
    probe->focus = &focus;
    Step();
    // A window that was never focused (no window manager gives focus) runs on.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    EXPECT_FALSE(platform_->background());
    // Now that the window has had the focus, losing it counts. Both events fall in one pump, and
    // the probe hears of the loss alone, because play was running all along.
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    EXPECT_TRUE(platform_->background());
    EXPECT_EQ(focus, (std::vector<bool>{false}));
    EXPECT_TRUE(paused.empty());
    // Minimised while unfocused: play goes on only when both are over.
    Window(SDL_WINDOWEVENT_MINIMIZED);
    // Minimise and restore in the same pump must still give a full pause and resume, not cancel
    // out.
    Window(SDL_WINDOWEVENT_RESTORED);
    Step();
    EXPECT_TRUE(platform_->background());
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Step();
    EXPECT_FALSE(platform_->background());
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
}

TEST_F(InputTest, MouseMotionAndLeavingTheWindowAreReported) {
    test::PushMouseMotion(platform_->window(), 30, 40);
    Step();
    EXPECT_TRUE(engine_.input().mouseMoved);
    EXPECT_EQ(engine_.input().mousePosition, (Vec2{30, kH - 1 - 40}));
    Step();
    EXPECT_FALSE(engine_.input().mouseMoved);
    // Leaving counts as a move to a point far outside the window, so nothing on screen can stay
    // under the pointer.
    Window(SDL_WINDOWEVENT_LEAVE);
    Step();
    EXPECT_TRUE(engine_.input().mouseMoved);
    EXPECT_LT(engine_.input().mousePosition.x, -1000);
}

TEST_F(InputTest, MinimizePausesTheAppAndRestoreResumesIt) {
    std::vector<bool> seen;
    engine_.CreateObject("probe")->AddComponent<PauseProbe>()->seen = &seen;
    Step();
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_HIDDEN);  // a second background event is not a second pause
    Step();
    EXPECT_TRUE(platform_->background());
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    Window(SDL_WINDOWEVENT_RESTORED);
    Step();
    EXPECT_FALSE(platform_->background());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(InputTest, ResizingTheWindowResizesTheEngineScreen) {
    SDL_SetWindowSize(platform_->window(), 150, 260);
    Step();
    EXPECT_EQ(engine_.screenWidth(), 150);
    EXPECT_EQ(engine_.screenHeight(), 260);
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    Step();
    // The flip uses the new height, 260 - 1 - 0 = 259; the old one would give 99.
    EXPECT_EQ(engine_.input().mousePosition, (Vec2{0, 259}));
}

TEST_F(InputTest, ResizingTheWindowRefitsTheRunningScenesCamera) {
    // A scene sized for the first screen: the camera shows 649.8 units across and
    // the background is scaled to it. After each resize the same width is shown.
    auto rule = [](int w, int h) { return 64980.0f / (static_cast<float>(w) / static_cast<float>(h)) / 200.0f; };
    auto* camera = engine_.CreateObject("Main Camera")->AddComponent<Camera>();
    // The size is half the visible height, 324.9 divided by the aspect ratio: 162.45 for 200 x 100
    // and 577.6 for 540 x 960. Twice the size times the aspect ratio gives back 649.8.
    camera->orthographicSize = rule(kW, kH);
    GameObject* bg = engine_.CreateObject("Background");
    bg->AddComponent<ScalesWithView>();
    bg->SetLocalScale({2, 2, 1});
    // Has no ScalesWithView, so its scale must stay at 1 throughout.
    GameObject* plain = engine_.CreateObject("Board Panel");
    Step();
    // The background keeps this ratio to the camera size: scale 2 at 162.45 becomes about 7.11 at
    // 577.6.
    const float bgPerSize = 2 / camera->orthographicSize;
    struct Size { int w, h; } sizes[] = {{150, 260}, {540, 960}, {960, 540}, {300, 300}};
    // Each resize starts from the result of the one before, so an error that builds up would show
    // by the last size.
    for (Size z : sizes) {
        SDL_SetWindowSize(platform_->window(), z.w, z.h);
        Step();
        ASSERT_EQ(engine_.screenWidth(), z.w);
        EXPECT_NEAR(camera->orthographicSize, rule(z.w, z.h), rule(z.w, z.h) * 1e-5f) << z.w << "x" << z.h;
        // The visible width stays just wider than the 640-unit board.
        EXPECT_NEAR(2 * camera->orthographicSize * static_cast<float>(z.w) / static_cast<float>(z.h), 649.8f, 0.01f);
        EXPECT_NEAR(bg->localScale().x, bgPerSize * camera->orthographicSize, 1e-4f) << z.w << "x" << z.h;
        EXPECT_EQ(bg->localScale().z, 1);
        EXPECT_EQ(plain->localScale().x, 1) << "only objects sized to the view follow it";
    }
}

TEST_F(InputTest, QuitAndWindowCloseEndThePump) {
    EXPECT_TRUE(Step());
    Window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(Step());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Step());
    // The answer belongs to a single pump and is not remembered: with no new quit event the next
    // pump says to go on.
    EXPECT_TRUE(Step());
}

TEST_F(InputTest, WindowLoopReturnsWhenTheGameAsksToQuit) {
    // Cleared so that the last check proves the loop itself puts the window's renderer in place.
    engine_.SetRenderer(nullptr);
    struct Quitter : Behaviour {
        int frames = 0;
        void Update() override {
            if (++frames == 3) Engine::Current().quitRequested = true;
        }
    };
    auto* q = engine_.CreateObject("quitter")->AddComponent<Quitter>();
    EXPECT_EQ(sdl::RunWindowLoop(engine_, *platform_), 0);
    // The loop ends with the very frame that asked to quit, without running a fourth.
    EXPECT_EQ(q->frames, 3);
    EXPECT_EQ(engine_.renderer(), platform_->renderer());
}

TEST_F(InputTest, BurstOfClicksCollapsesAndNeverDelaysTheBackKey) {
    // Two thousand events, with x running from 10 to 109 so that the last click can be told from
    // those before it.
    for (int i = 0; i < 1000; ++i) {
        Mouse(SDL_MOUSEBUTTONDOWN, 10 + i % 100, 20);
        Mouse(SDL_MOUSEBUTTONUP, 10 + i % 100, 20);
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    Step();
    EXPECT_TRUE(engine_.input().GetKeyDown(KeyCode::Escape)) << "the back key waited behind the clicks";
    EXPECT_TRUE(engine_.input().mouseDown);
    // The step above was the first frame and showed the only press, so frames starts at 1 and the
    // later frames may add just the release.
    int presses = 0, releases = 0, frames = 1;
    for (; frames < 10 && platform_->inputWaiting(); ++frames) {
        Step();
        presses += engine_.input().mouseDown;
        releases += engine_.input().mouseUp;
    }
    EXPECT_FALSE(platform_->inputWaiting());
    EXPECT_LE(frames, 3) << "the burst kept the game busy for frames";
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(engine_.input().mouseHeld);
    EXPECT_EQ(engine_.input().mousePosition, (Vec2{10 + 999 % 100, kH - 1 - 20})) << "the latest position is kept";
}

TEST_F(InputTest, BurstEndingWithTheButtonDownLeavesItHeld) {
    for (int i = 0; i < 50; ++i) {
        Mouse(SDL_MOUSEBUTTONDOWN, 30, 30);
        Mouse(SDL_MOUSEBUTTONUP, 30, 30);
    }
    Mouse(SDL_MOUSEBUTTONDOWN, 40, 30);
    std::vector<std::string> edges;
    // Five steps for three expected edges, so that a late extra edge would end up in the list too.
    for (int i = 0; i < 5; ++i) {
        Step();
        if (engine_.input().mouseDown) edges.push_back("down");
        if (engine_.input().mouseUp) edges.push_back("up");
    }
    EXPECT_EQ(edges, (std::vector<std::string>{"down", "up", "down"}));
    EXPECT_TRUE(engine_.input().mouseHeld);
    EXPECT_EQ(engine_.input().mousePosition, (Vec2{40, kH - 1 - 30}));
}

TEST_F(InputTest, BurstOfFingerTapsStaysBounded) {
    for (int i = 0; i < 500; ++i) {
        Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
        Finger(SDL_FINGERMOTION, 5, 0.6f, 0.5f);
        Finger(SDL_FINGERUP, 5, 0.6f, 0.5f);
    }
    int frames = 0;
    // Steps once before asking, because the events are still in SDL's queue until the first pump.
    // The limit of 10 keeps a burst that never drains from hanging the test.
    do {
        Step();
    } while (++frames < 10 && platform_->inputWaiting());
    EXPECT_LE(frames, 3);
    // One more frame for a touch that has just Ended to leave the list.
    Step();
    EXPECT_TRUE(engine_.input().touches.empty()) << "a finger was left down";
}

TEST_F(InputTest, WindowLoopSleepsThroughQuietFramesWithoutLosingThem) {
    // A delayed call 0.5 s ahead ends the loop: the frames in between were slept
    // through, yet the call runs in the same frame as in a fixed-step run.
    struct Quiet : Behaviour {
        Quiet() {
            // Invoke refers to the method by this name, so it is registered before the call is
            // scheduled.
            RegisterMethod("stop", [] { Engine::Current().quitRequested = true; });
        }
    };
    auto* quiet = engine_.CreateObject("quiet")->AddComponent<Quiet>();
    Step();
    std::uint64_t start = engine_.frameCount();
    quiet->Invoke("stop", 0.5f);
    EXPECT_EQ(sdl::RunWindowLoop(engine_, *platform_), 0);
    // Half a second at 60 frames a second is 30 frames: time slept through still has to count as
    // frames.
    EXPECT_EQ(engine_.frameCount() - start, 30u);
}

}  // namespace
}  // namespace tf
