// The host the game's programs run in (the window, the scenario runner, the
// tests' fixture, the benchmarks): it is handed the services, made first, and
// builds the engine after them, so the engine goes first when the host goes,
// while the services its objects may still call on their way out are alive. It
// installs the game: the services, the per-frame audio and SDK steps, the music
// stop on a scene load, the scenes.
#pragma once
#include "app/game_setup.h"
#include "platform/engine.h"

namespace tf {

class Host {
public:
    // clockStepSeconds > 0: the online services' manual clock (an in-memory set-up)
    // moves by that much at the end of every frame, as frames pass in a scripted run.
    explicit Host(GameServices services, double clockStepSeconds = 0);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Engine& engine() { return engine_; }
    GameServices& services() { return services_; }
    AudioService& audio() { return *services_.audio; }
    Store& store() { return *services_.store; }
    LocalSdks& online() { return *services_.online; }
    // Another store from here on (a test's file store over a faulty file system).
    void ReplaceStore(std::unique_ptr<Store> store);

private:
    GameServices services_;  // made before the engine, gone after it
    Engine engine_;
};

}  // namespace tf
