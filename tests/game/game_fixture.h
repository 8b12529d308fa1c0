// A game scene in an engine of its own, for tests that call Main directly: the
// programs' host with a silent audio service, an in-memory store and in-memory
// online services whose sign-in fails and whose clock stands still.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "assets/sounds/sound_bank.h"
#include "game/main.h"
#include "scenes/game_scene.h"

namespace tf::test {

inline GameServices FixtureServices() {
    GameServices s;
    AudioOptions o;
    o.output = AudioOptions::Output::Silent;
    o.sounds = GameSounds;
    s.audio = CreateAudioService(o);
    s.store = CreateMemoryStore();
    s.online = LocalSdks::InMemory(nullptr, {}, false, std::chrono::system_clock::time_point{});
    return s;
}

struct GameFixture {
    Host host{FixtureServices()};
    Engine& engine = host.engine();
    Store* store = &host.store();
    LocalSdks* online = &host.online();
    Main* main = nullptr;

    // storeValues: written to the store before the scene is built (options it reads then).
    explicit GameFixture(GameMode mode = GameMode::OneStage, int width = 540, int height = 960,
                         const std::vector<std::pair<std::string, int>>& storeValues = {}) {
        for (const auto& [key, value] : storeValues) store->SetInt(key, value);
        engine.SetScreenSize(width, height);
        engine.random().Seed(7);
        Main::gameMode = mode;
        Main::continueMode = false;
        engine.LoadSceneNow(scenes::kGameScene);
        main = engine.FindObjectOfType<Main>();
    }
    void UseStore(std::unique_ptr<Store> replacement) {
        host.ReplaceStore(std::move(replacement));
        store = &host.store();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    // Replaces the board: rows top first, digits 0..4 or '.' for an empty cell.
    void SetBoard(const std::vector<std::string>& rowsTopFirst) {
        GameObject* templates[] = {main->block_blue, main->block_green, main->block_purple, main->block_red,
                                   main->block_yellow};
        // Let the scene start and its own lay-in finish, so it cannot overwrite this board.
        Frames(1);
        for (int i = 0; i < 600 && main->_onProcessing; ++i) Frames(1);
        main->ClearAll();
        for (int y = 0; y < Main::HEIGHT; ++y)
            for (int x = 0; x < Main::WIDTH; ++x) {
                char d = rowsTopFirst[static_cast<std::size_t>(Main::HEIGHT - 1 - y)][static_cast<std::size_t>(x)];
                if (d == '.') continue;
                GameObject* go = engine.Instantiate(templates[d - '0'], Main::CellPosition(x, y, 80));
                main->_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = Ref<Block>(go->GetComponent<Block>());
            }
        main->BoardReplaced();
        Frames(1);
    }
};

}  // namespace tf::test
