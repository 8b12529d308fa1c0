// Services and scenes of the game programs.
#include "assets/sounds/sound_bank.h"
#include "app/game_setup.h"

#include <cstdlib>

#include "scenes/game_scene.h"

namespace tf {

GameServices CreateGameServices(const std::string& dataDirectory, bool silent) {
    GameServices s;
    // --data-dir wins; TILEFALL_DATA_DIR is the same setting for scripts and tests.
    std::filesystem::path dir = DefaultDataDirectory();
    if (const char* env = std::getenv("TILEFALL_DATA_DIR"); env && *env) dir = env;
    if (!dataDirectory.empty()) dir = dataDirectory;
    AudioOptions audio;
    audio.output = silent ? AudioOptions::Output::Silent : AudioOptions::Output::Device;
    audio.settingsFile = dir / "audio.cfg";
    audio.sounds = GameSounds;
    s.audio = CreateAudioService(audio);
    s.store = OpenFileStore({dir, {}});
    s.games = CreateLocalGamesService(true);
    return s;
}

void InstallGame(Engine& engine, GameServices& services) {
    engine.services = {services.audio.get(), services.store.get(), services.games.get()};
    AudioService* audio = services.audio.get();
    engine.onFrameEnd = [audio] { audio->Update(); };
    engine.onSceneUnload = [audio] { audio->StopLoops(); };
    scenes::RegisterScenes(engine);
}

}  // namespace tf
