// Whole games played from the keyboard alone: real SDL key events pushed into the
// window back end's queue, turned into engine keys by its event pump, and nothing
// else (no clicks, no direct calls into the game). The player reads the board and
// picks the biggest group, as a person would by looking.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/game_setup.h"
#include "frontend/keyboard_nav.h"
#include "frontend/popup_manager.h"
#include "game/main.h"
#include "scenes/game_scene.h"
#include "sdl_test_util.h"

namespace tf {
namespace {

class KeyboardPlay : public ::testing::Test {
protected:
    void SetUp() override {
        platform_ = test::MakePlatform(width_, height_);
        ASSERT_TRUE(platform_);
        // Silent, in memory, no adverts: the game as a window run sets it up.
        services_ = CreateGameServices("", true, true, false);
        services_.store->SetInt(PrefKeys::Pref_Key_GuideShown, 1);  // not a first run: no how-to-play guide
        InstallGame(engine_, services_);
        platform_->PumpEvents(engine_);
        Main::gameMode = GameMode::Classic;
        Main::continueMode = false;
    }
    // The title, with the first run's consent form answered from the keyboard too.
    void Start(std::uint64_t seed) {
        engine_.random().Seed(seed);
        engine_.LoadSceneNow(scenes::kTitleScene);
        ASSERT_TRUE(Until([&] { return engine_.Find("Consent Form") != nullptr; }, 240)) << "no consent form";
        Key(SDLK_TAB);  // the ring shows, on the form's first button
        EXPECT_EQ(Keys()->focused(), engine_.Find("Consent Button"));
        Key(SDLK_RETURN);
        ASSERT_TRUE(Until([&] { return engine_.Find("Consent Form") == nullptr; }, 120));
        // A touch of the mouse hides the ring again, so each test starts as the title does.
        test::PushMouseMotion(platform_->window(), 1, 1);
        Frames(5);
        ASSERT_FALSE(Keys()->keyboardInUse());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform_->PumpEvents(engine_);
            engine_.Frame(1.0 / 60);
        }
    }
    // A key press and its release, as the keyboard sends them.
    void Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.windowID = SDL_GetWindowID(platform_->window());
        SDL_PushEvent(&e);
        Frames(1);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        Frames(1);
    }
    Main* GameMain() { return engine_.FindObjectOfType<Main>(); }
    KeyboardNavigator* Keys() { return engine_.FindObjectOfType<KeyboardNavigator>(); }
    GameObject* Popup() {
        PopupManager* p = PopupManager::instance.get();
        return p ? p->currentPopup.get() : nullptr;
    }
    // Frames until the board takes taps again (or the game has ended).
    bool WaitForTurn(Main* main) {
        for (int i = 0; i < 1200; ++i) {
            if (Popup() || GameMain() != main || main->_finished) return false;  // the board has ended
            if (main->userInputEnabled && !main->_onProcessing && !main->_finished && !main->popRunning()) return true;
            Frames(1);
        }
        ADD_FAILURE() << "the board never took taps again";
        return false;
    }
    // Moves the board cursor to (x, y) with the arrow keys.
    void CursorTo(int x, int y) {
        KeyboardNavigator* keys = Keys();
        if (!keys->keyboardInUse() || !engine_.Find("Board Cursor")) Key(SDLK_UP);  // shows it
        while (keys->cursorX() < x) Key(SDLK_RIGHT);
        while (keys->cursorX() > x) Key(SDLK_LEFT);
        while (keys->cursorY() < y) Key(SDLK_UP);
        while (keys->cursorY() > y) Key(SDLK_DOWN);
    }
    // One board played out, biggest group first; returns the pops made.
    int PlayBoard(Main* main) {
        int pops = 0;
        EXPECT_TRUE(Until([&] { return main->_onProcessing; })) << "no lay-in";
        while (WaitForTurn(main)) {
            int bx = -1, by = -1;
            std::size_t best = 1;
            for (int x = 0; x < Main::WIDTH; ++x)
                for (int y = 0; y < Main::HEIGHT; ++y)
                    if (main->BlockAt(x, y) && main->GetAdjacentBlocks(x, y).size() > best) {
                        best = main->GetAdjacentBlocks(x, y).size();
                        bx = x;
                        by = y;
                    }
            if (bx < 0) break;
            CursorTo(bx, by);
            EXPECT_EQ(Keys()->cursorX(), bx);
            EXPECT_EQ(Keys()->cursorY(), by);
            Key(SDLK_RETURN);  // selects the group
            Key(SDLK_SPACE);   // pops it
            ++pops;
            if (pops > 100) break;
        }
        return pops;
    }
    // Frames until pred holds; false after the cap.
    template <class F>
    bool Until(F pred, int cap = 1800) {
        for (int i = 0; i < cap && !pred(); ++i) Frames(1);
        return pred();
    }

    int width_ = 270, height_ = 480;
    std::unique_ptr<sdl::SdlPlatform> platform_;
    GameServices services_;
    Engine engine_;
};

TEST_F(KeyboardPlay, AWholeOneStageGameFromTheTitleAndBack) {
    Start(11);
    Key(SDLK_TAB);                 // the ring shows on Play
    Key(SDLK_TAB, KMOD_LSHIFT);    // back to "1 Stage"
    Key(SDLK_RETURN);
    Key(SDLK_TAB);                 // on to Play
    Key(SDLK_KP_ENTER);
    ASSERT_TRUE(Until([&] { return engine_.activeScene() == scenes::kGameScene; }));
    EXPECT_EQ(Main::gameMode, GameMode::OneStage);
    Main* main = GameMain();
    ASSERT_NE(main, nullptr);
    int pops = PlayBoard(main);
    EXPECT_GT(pops, 5);
    ASSERT_TRUE(Until([&] { return Popup() == main->gameOverPop; }));
    EXPECT_GT(main->score, 0);
    // Escape goes back to the title, as the popup's Menu button does.
    Frames(30);
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(Until([&] { return engine_.activeScene() == scenes::kTitleScene; }));
}

TEST_F(KeyboardPlay, AClassicStageClearedAndTheNextOneStarted) {
    Start(3);
    Key(SDLK_SPACE);   // shows the ring on Play
    Key(SDLK_RETURN);  // Classic is chosen at every visit
    ASSERT_TRUE(Until([&] { return engine_.activeScene() == scenes::kGameScene; }));
    Main* main = GameMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Main::gameMode, GameMode::Classic);
    EXPECT_GT(PlayBoard(main), 5);
    EXPECT_EQ(main->currentStage, 1);
    ASSERT_TRUE(Until([&] { return main->currentStage == 2 || Popup() == main->gameOverPop; }, 3000));
    EXPECT_EQ(main->currentStage, 2) << "score " << main->score;
    EXPECT_GE(main->score, 1000);
}

// The looks as drawn: the focus ring round the focused button, and a held button
// sunk below where it rests. With TILEFALL_PICTURES=DIR the frames are also saved
// there (the pictures in docs/ are made so).
class Looks : public KeyboardPlay {
protected:
    Looks() {
        width_ = 540;
        height_ = 960;
    }
    test::Picture Drawn(const char* picture) {
        engine_.SetRenderer(platform_->renderer());  // only now: drawing every frame is slow
        engine_.ForceRedraw();
        Frames(1);
        if (const char* dir = std::getenv("TILEFALL_PICTURES")) {
            std::string error;
            EXPECT_TRUE(platform_->renderer()->SavePng(std::string(dir) + "/" + picture, error)) << error;
        }
        return test::Snapshot(*platform_->renderer());
    }
    // Rows of the column x, from y0 down, until the first pixel that pred accepts.
    template <class F>
    static int FirstRow(const test::Picture& p, int x, int y0, F pred) {
        for (int y = y0; y < p.height; ++y)
            if (pred(p.at(x, y))) return y;
        return -1;
    }
    void Pointer(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.motion.x = x;
        e.motion.y = y;
        e.button.windowID = SDL_GetWindowID(platform_->window());
        SDL_PushEvent(&e);
    }
};

TEST_F(Looks, TheFocusRingShowsRoundPlayOnceAKeyIsPressed) {
    Start(1);
    Frames(60);  // the title's fade has cleared
    auto gold = [](test::Rgb c) { return c.r > 230 && c.g > 190 && c.b < 150; };
    // Play is centred at world y -220 and 130 high; the ring lies just outside it.
    const int x = 270, above = 560;
    test::Picture before = Drawn("no-focus.png");
    EXPECT_EQ(FirstRow(before, x, above, gold), -1);
    Key(SDLK_TAB);
    test::Picture after = Drawn("focus-ring.png");
    int ring = FirstRow(after, x, above, gold);
    EXPECT_GT(ring, above);
    EXPECT_LT(ring, 610);  // above the button's own top edge
}

TEST_F(Looks, AHeldButtonSinksAndRisesWhenThePointerLeaves) {
    Start(1);
    Frames(60);
    auto face = [](test::Rgb c) { return c.r > 150 && c.r > c.g + 80 && c.r > c.b + 30; };  // Play's pink, lit or not
    const int x = 200, above = 560;
    int rest = FirstRow(Drawn("rest.png"), x, above, face);
    ASSERT_GT(rest, above);
    Pointer(SDL_MOUSEMOTION, 270, 663);
    Pointer(SDL_MOUSEBUTTONDOWN, 270, 663);
    Frames(1);
    int held = FirstRow(Drawn("pressed.png"), x, above, face);
    EXPECT_GE(held - rest, 3);  // 5 world units at 0.83 pixels each
    EXPECT_LE(held - rest, 6);
    Pointer(SDL_MOUSEMOTION, 30, 30);
    Frames(1);
    EXPECT_EQ(FirstRow(Drawn("left.png"), x, above, face), rest);
}

}  // namespace
}  // namespace tf
