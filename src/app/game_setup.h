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

// The folder of the save and the settings: dataDirectory if given, else
// TILEFALL_DATA_DIR, else the user's data folder.
std::filesystem::path GameDataDirectory(const std::string& dataDirectory);
// dataDirectory empty: the user's data folder. silent: no audio device at all.
GameServices CreateGameServices(const std::string& dataDirectory, bool silent);
void InstallGame(Engine& engine, GameServices& services);

}  // namespace tf
