// The host: services, then the engine, then the game installed in it.
#include "app/host.h"

#include <cstdlib>
#include <filesystem>

#include "assets/sounds/sound_bank.h"
#include "scenes/game_scene.h"

namespace tf {
namespace {

std::filesystem::path DataDirectory(const std::string& chosen) {
    if (!chosen.empty()) return chosen;
    if (const char* env = std::getenv("TILEFALL_DATA_DIR"); env && *env) return env;
    return DefaultDataDirectory();
}

std::unique_ptr<AudioService> MakeAudio(const HostOptions& o) {
    AudioOptions audio;
    audio.output = o.audio;
    audio.sounds = GameSounds;  // the game's sounds, handed to the engine layer's service
    if (o.persistSound) audio.settingsFile = DataDirectory(o.dataDirectory) / "audio.cfg";
    return CreateAudioService(audio);
}

}  // namespace

Host::Host(const HostOptions& options)
    : audio_(MakeAudio(options)),
      store_(options.persistStore ? OpenFileStore({DataDirectory(options.dataDirectory), {}}) : CreateMemoryStore()),
      games_(CreateLocalGamesService(options.signInSucceeds)) {
    engine_.services = {audio_.get(), store_.get(), games_.get()};
    AudioService* audio = audio_.get();
    engine_.onFrameEnd = [audio] { audio->Update(); };
    // What a scene played in a loop (its music, a clock's ticking) dies with it.
    engine_.onSceneUnload = [audio] { audio->StopLoops(); };
    scenes::RegisterScenes(engine_);
}

Host::~Host() = default;  // members go in reverse: the engine first, then the services

void Host::ReplaceGames(std::unique_ptr<GamesService> games) {
    games_ = std::move(games);
    engine_.services.games = games_.get();
}

}  // namespace tf
