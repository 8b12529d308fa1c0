// Services and scenes of the game programs.
#include "app/game_setup.h"

#include "scenes/game_scene.h"

namespace tf {

GameServices CreateGameServices(const std::string& dataDirectory, bool silent) {
    GameServices s;
    std::filesystem::path dir = dataDirectory.empty() ? DefaultDataDirectory() : std::filesystem::path(dataDirectory);
    AudioOptions audio;
    audio.output = silent ? AudioOptions::Output::Silent : AudioOptions::Output::Device;
    audio.settingsFile = dir / "audio.cfg";
    s.audio = CreateAudioService(audio);
    s.store = OpenFileStore({dir, {}});
    s.games = CreateLocalGamesService(true);
    return s;
}

void InstallGame(Engine& engine, GameServices& services) {
    engine.services = {services.audio.get(), services.store.get(), services.games.get()};
    AudioService* audio = services.audio.get();
    engine.onFrameEnd = [audio] { audio->Update(); };
    scenes::RegisterScenes(engine);
}

}  // namespace tf
