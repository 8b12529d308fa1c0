// What every program of the game sets up around the engine: its services and
// scenes. Window, screenshot and scenario runs differ only in their back ends.
#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_service.h"
#include "platform/engine.h"
#include "platform/sdk/games_service.h"
#include "platform/store/store.h"

namespace tf {

struct GameServices {
    std::unique_ptr<AudioService> audio;
    std::unique_ptr<Store> store;
    std::unique_ptr<GamesService> games;
};

// dataDirectory empty: the user's data folder. silent: no audio device at all.
// ephemeral: nothing is read from or written to the data folder (an in-memory
// store, sound settings kept only for the run), for pictures taken of the game.
GameServices CreateGameServices(const std::string& dataDirectory, bool silent, bool ephemeral = false);
void InstallGame(Engine& engine, GameServices& services);

}  // namespace tf
