// A headless game scene for benchmarks: silent audio, memory store, exact boards.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/main.h"
#include "platform/core/log.h"
#include "platform/audio/audio_service.h"
#include "platform/engine.h"
#include "platform/sdk/games_service.h"
#include "platform/store/store.h"
#include "scenes/game_scene.h"

namespace tf::bench {

// Builds a game scene that runs with no window and no audio device, then lets callers lay exact
// boards in it. The constructor wires the services into the engine, loads the game scene and steps
// frames until the opening processing is over, so main is set and idle before SetBoard is called.
// The services are declared before engine, so they are destroyed after it and its raw pointers to
// them stay valid.
struct Scene {
    std::unique_ptr<AudioService> audio;
    std::unique_ptr<Store> store = CreateMemoryStore();
    std::unique_ptr<GamesService> games = CreateLocalGamesService(false);
    Engine engine;
    Main* main = nullptr;

    explicit Scene(GameMode mode) {
        log::SetEnabled(false);
        AudioOptions o;
        o.output = AudioOptions::Output::Silent;
        audio = CreateAudioService(o);
        engine.services = {audio.get(), store.get(), games.get()};
        AudioService* a = audio.get();
        engine.onFrameEnd = [a] { a->Update(); };
        scenes::RegisterScenes(engine);
        Main::gameMode = mode;
        engine.LoadSceneNow(scenes::kGameScene);
        main = engine.FindObjectOfType<Main>();
        // At least two frames run before _onProcessing is believed, and 600 frames (10 s of game
        // time) is the cap.
        for (int i = 0; i < 600 && (i < 2 || main->_onProcessing); ++i) engine.Frame(1.0 / 60.0);
    }
    void SetBoard(const std::vector<std::string>& rowsTopFirst) {
        GameObject* templates[] = {main->block_blue, main->block_green, main->block_purple, main->block_red,
                                   main->block_yellow};
        main->ClearAll();
        for (int y = 0; y < Main::HEIGHT; ++y)
            for (int x = 0; x < Main::WIDTH; ++x) {
                // Row 0 of the text is the top of the board while y counts from the bottom, so y =
                // 0 reads the last row.
                char d = rowsTopFirst[static_cast<std::size_t>(Main::HEIGHT - 1 - y)][static_cast<std::size_t>(x)];
                if (d == '.') continue;
                // The digit indexes templates: '0' gives block_blue, '4' block_yellow.
                GameObject* go = engine.Instantiate(templates[d - '0'], Main::CellPosition(x, y, 80));
                main->_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = Ref<Block>(go->GetComponent<Block>());
            }
        engine.Frame(1.0 / 60.0);
    }
};

}  // namespace tf::bench
