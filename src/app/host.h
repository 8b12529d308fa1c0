// The host every program of the game runs in (the window, the scenario runner,
// the tests' fixture, the benchmarks): it creates the services first and the
// engine after them, and so tears the engine down first, while the services its
// objects may still call on their way out are alive. It installs the game: the
// services, the per-frame audio step, the music stop on a scene load, the scenes.
#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_service.h"
#include "platform/engine.h"
#include "platform/sdk/games_service.h"
#include "platform/store/store.h"

namespace tf {

struct HostOptions {
    // The data folder of the save and the sound settings: this one, else
    // TILEFALL_DATA_DIR, else the user's data folder. Unused when nothing persists.
    std::string dataDirectory;
    bool persistStore = true;  // false: an in-memory store
    bool persistSound = true;  // false: sound settings neither read nor written, kept for the run only
    AudioOptions::Output audio = AudioOptions::Output::Device;
    bool signInSucceeds = true;  // the local games service's answer
};

class Host {
public:
    explicit Host(const HostOptions& options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Engine& engine() { return engine_; }
    AudioService& audio() { return *audio_; }
    Store& store() { return *store_; }
    GamesService& games() { return *games_; }
    // Another games service from here on (a scenario's `signed-in`).
    void ReplaceGames(std::unique_ptr<GamesService> games);

private:
    // Declared in the order they are made: the services, then the engine.
    std::unique_ptr<AudioService> audio_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<GamesService> games_;
    Engine engine_;
};

}  // namespace tf
