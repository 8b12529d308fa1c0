// What every program of the game sets up around the engine: its services and
// scenes. Window, screenshot and scenario runs differ only in their back ends.
#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_service.h"
#include "platform/engine.h"
#include "platform/sdk/local_sdks.h"
#include "platform/sdk/local_screens.h"
#include "platform/store/store.h"

namespace tf {

struct GameServices {
    std::unique_ptr<AudioService> audio;
    std::unique_ptr<Store> store;
    std::unique_ptr<LocalScreens> sdkScreens;
    std::unique_ptr<Store> onlineStore;  // the online services' own data, apart from the save
    std::unique_ptr<Store> records;      // statistics and daily records, apart from the save
    std::unique_ptr<WallClock> wallClock;
    std::unique_ptr<LocalSdks> online;   // games service, consent and house adverts
};

// The folder of the save and the settings: dataDirectory if given, else
// TILEFALL_DATA_DIR, else the user's data folder.
std::filesystem::path GameDataDirectory(const std::string& dataDirectory);
// Where the window program keeps what it can make again (drawn pictures).
std::filesystem::path GameCacheDirectory(const std::string& dataDirectory);
// dataDirectory empty: the user's data folder. silent: no audio device at all.
// ephemeral: nothing is read from or written to the data folder (in-memory stores,
// sound settings kept only for the run), for pictures taken of the game.
// houseAds false (--no-ads): no house adverts in this run.
GameServices CreateGameServices(const std::string& dataDirectory, bool silent, bool ephemeral = false,
                                bool houseAds = true);
void InstallGame(Engine& engine, GameServices& services);

}  // namespace tf
