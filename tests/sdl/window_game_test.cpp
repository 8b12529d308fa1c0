// A game played through the real window loop (its event pump, its idle sleep, the
// frame that tells the game of a focus loss): mouse clicks pushed into SDL's queue,
// the window losing the focus while blocks fall, an idle wait between moves. The game
// is kept; its moves, played on the session model alone and watched in the game
// scene through the same loop, reach the score it was played to.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/game_setup.h"
#include "frontend/popup_manager.h"
#include "game/kept_replay.h"
#include "game/main.h"
#include "platform/service_locator.h"
#include "scenes/game_scene.h"
#include "sdl_test_util.h"

namespace tf {
namespace {

constexpr int kW = 540, kH = 960;

// A short OneStage board: a few groups on a checkerboard of lone blocks.
std::vector<int> ShortBoard() {
    const char* rows[10] = {"0101010101", "1010101010", "0101010101", "1010101010", "0101010101",
                            "1010101010", "0101010101", "1010101010", "0441010101", "2223030344"};
    std::vector<int> draws;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) draws.push_back(rows[9 - y][x] - '0');
    return draws;
}

void PushWindowEvent(SDL_Window* window, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
}

// Plays the largest group each turn with pushed mouse clicks; loses the focus during
// the first pop's fall; waits idle before the third pop; quits at the result.
class WindowPlayer : public Behaviour {
public:
    SDL_Window* window = nullptr;
    int pops = 0;
    bool focusLost = false;
    bool idled = false;
    int clicksLeft = 0;  // of the current turn: 2 (select, pop)
    Index cell;
    double idleUntil = -1;
    int settle = 0;  // frames for a pushed click to reach the game

    void Update() override {
        Engine& engine = *gameObject()->engine();
        engine.targetFrameRate = 600;  // game time is 1/60 s a frame whatever the pace
        Main* main = engine.FindObjectOfType<Main>();
        PopupManager* popups = PopupManager::instance.get();
        if (!main) return;
        if (main->_gameOver && popups && popups->currentPopup.get() == main->gameOverPop) {
            engine.quitRequested = true;
            return;
        }
        // The window loses the focus while the first pop's blocks fall, and gets it back.
        if (pops == 1 && !focusLost && main->popRunning() && !main->userInputEnabled) {
            focusLost = true;
            PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
            std::thread([w = window] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED);
            }).detach();
            return;
        }
        if (settle > 0) {
            --settle;
            return;
        }
        const bool turn = main->userInputEnabled && !main->_onProcessing && !main->_finished && !main->popRunning();
        if (!turn) return;
        if (pops == 2 && !idled) {
            // Nothing to do for a while: the loop sleeps through it.
            idled = true;
            idleUntil = engine.clock().time + 1.5;
            return;
        }
        if (engine.clock().time < idleUntil) return;
        if (clicksLeft == 0) {
            const BoardGroup g = main->BoardModel().LargestGroup();
            if (g.size < 2) return;
            cell = g.cell;
            clicksLeft = 2;
        }
        Camera* cam = Camera::main();
        const Vec3 world = Main::CellPosition(cell.row, cell.col, 0) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0};
        const Vec3 screen = cam->WorldToScreenPoint(world);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(screen.x);
            e.button.y = kH - 1 - static_cast<int>(screen.y);
            e.button.windowID = SDL_GetWindowID(window);
            SDL_PushEvent(&e);
        }
        settle = 4;
        if (--clicksLeft == 0) ++pops;
    }
    double SecondsUntilUpdateNeeded() const override {
        Engine* engine = gameObject()->engine();
        if (idleUntil > engine->clock().time && settle == 0) return idleUntil - engine->clock().time;
        return 0;
    }
};

// Leaves the window loop once a watched game has shown how it went; watches at x4.
class WatchEnd : public Behaviour {
public:
    void Update() override {
        Engine& engine = *gameObject()->engine();
        engine.targetFrameRate = 600;
        Main* main = engine.FindObjectOfType<Main>();
        if (!main) return;
        if (main->watchSpeed == 1) {
            main->OnSpeedButton();
            main->OnSpeedButton();
        }
        if (main->watchOver()) engine.quitRequested = true;
    }
    double SecondsUntilUpdateNeeded() const override { return 0.1; }
};

TEST(WindowGame, AGameWithAFocusLossAndAnIdleWaitIsKeptAndWatchedToItsScore) {
    auto platform = test::MakePlatform(kW, kH);
    ASSERT_TRUE(platform);
    GameServices services = CreateGameServices("", true, true, false);
    services.store->SetInt(PrefKeys::Pref_Key_GuideShown, 1);
    Engine engine;
    InstallGame(engine, services);
    platform->PumpEvents(engine);
    PushWindowEvent(platform->window(), SDL_WINDOWEVENT_FOCUS_GAINED);  // a window manager gave it the focus
    platform->PumpEvents(engine);
    Main::gameMode = GameMode::OneStage;
    Main::continueMode = false;
    engine.random().Seed(11);
    engine.random().QueueInts(ShortBoard());
    engine.LoadSceneNow(scenes::kGameScene);
    GameObject* playerGo = engine.CreateObject("Window Player");
    engine.DontDestroyOnLoad(playerGo);
    auto* player = playerGo->AddComponent<WindowPlayer>();
    player->window = platform->window();
    EXPECT_EQ(sdl::RunWindowLoop(engine, *platform), 0);
    Main* main = engine.FindObjectOfType<Main>();
    ASSERT_TRUE(main);
    ASSERT_TRUE(main->_gameOver) << "the game did not reach its result";
    EXPECT_TRUE(player->focusLost) << "the focus was never lost during a fall";
    EXPECT_TRUE(player->idled);
    EXPECT_GE(player->pops, 3);
    const std::int32_t played = main->score;

    const std::optional<KeptReplay> kept = LoadKeptReplay(Records(), ReplaySlot::OneStage);
    ASSERT_TRUE(kept) << "the game was not kept";
    EXPECT_EQ(kept->score, played);
    const Verdict onModel = kept->Verify();
    EXPECT_TRUE(onModel.legal) << onModel.problem;
    EXPECT_EQ(onModel.result.score, played) << "the model alone";

    // Watched through the same loop, at x4.
    WatchChoice::replay = kept;
    WatchChoice::slot = ReplaySlot::OneStage;
    engine.Destroy(playerGo);
    engine.quitRequested = false;
    engine.LoadSceneNow(scenes::kGameScene);
    GameObject* endGo = engine.CreateObject("Watch End");
    engine.DontDestroyOnLoad(endGo);
    endGo->AddComponent<WatchEnd>();
    EXPECT_EQ(sdl::RunWindowLoop(engine, *platform), 0);
    Main* watched = engine.FindObjectOfType<Main>();
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->watchMatched()) << "the watched game did not reach the kept score";
    EXPECT_EQ(watched->score, played);
    engine.Destroy(endGo);
}

}  // namespace
}  // namespace tf
