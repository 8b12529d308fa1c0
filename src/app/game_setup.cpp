// Services and scenes of the game programs.
#include "assets/sounds/sound_bank.h"
#include "app/game_setup.h"

#include <cstdlib>

#include "platform/sdk/untraced_store.h"
#include "scenes/game_scene.h"
#include "scenes/sdk_screens.h"
#include "services/online_catalogue.h"

namespace tf {

std::filesystem::path GameDataDirectory(const std::string& dataDirectory) {
    // --data-dir wins; TILEFALL_DATA_DIR is the same setting for scripts and tests.
    std::filesystem::path dir = DefaultDataDirectory();
    if (const char* env = std::getenv("TILEFALL_DATA_DIR"); env && *env) dir = env;
    if (!dataDirectory.empty()) dir = dataDirectory;
    return dir;
}

std::filesystem::path GameCacheDirectory(const std::string& dataDirectory) {
    // A chosen data folder keeps its cache with it (tests and benchmarks stay apart);
    // otherwise the cache goes where the desktop keeps caches.
    const char* env = std::getenv("TILEFALL_DATA_DIR");
    if (!dataDirectory.empty() || (env && *env)) return GameDataDirectory(dataDirectory) / "cache";
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tilefall";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / "tilefall";
    return GameDataDirectory(dataDirectory) / "cache";
}

GameServices CreateGameServices(const std::string& dataDirectory, bool silent, bool ephemeral, bool houseAds) {
    GameServices s;
    std::filesystem::path dir = GameDataDirectory(dataDirectory);
    AudioOptions audio;
    audio.output = silent ? AudioOptions::Output::Silent : AudioOptions::Output::Device;
    if (!ephemeral) audio.settingsFile = dir / "audio.cfg";
    audio.sounds = LazyGameSounds();
    s.audio = CreateAudioService(audio);
    s.store = ephemeral ? CreateMemoryStore() : OpenFileStore({dir, {}});
    s.sdkScreens = std::make_unique<scenes::GameStyleSdkScreens>();
    s.onlineStore = std::make_unique<UntracedStore>(ephemeral ? CreateMemoryStore() : OpenFileStore({dir, {}, nullptr, "services"}));
    s.records = std::make_unique<UntracedStore>(ephemeral ? CreateMemoryStore() : OpenFileStore({dir, {}, nullptr, "records"}));
    s.wallClock = std::make_unique<SystemWallClock>();
    LocalSdkOptions online;
    online.store = s.onlineStore.get();
    online.clock = s.wallClock.get();
    online.screens = s.sdkScreens.get();
    online.catalogue = GameCatalogue();
    online.houseAds = houseAds;
    s.online = std::make_unique<LocalSdks>(std::move(online));
    return s;
}

void InstallGame(Engine& engine, GameServices& services) {
    engine.services = {services.audio.get(), services.store.get()};
    // A set-up without records of its own (a test's) keeps them for the run only.
    if (!services.records) services.records = std::make_unique<UntracedStore>(CreateMemoryStore());
    engine.services.records = services.records.get();
    services.online->Install(engine.services);
    AudioService* audio = services.audio.get();
    MainThreadQueue* sdkQueue = &services.online->queue();
    engine.onFrameEnd = [audio, sdkQueue] {
        audio->Update();
        sdkQueue->RunReady();
    };
    engine.onSceneUnload = [audio] { audio->StopLoops(); };
    scenes::RegisterScenes(engine);
}

}  // namespace tf
