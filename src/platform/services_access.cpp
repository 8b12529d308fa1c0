// Fallback services for code run without a program around it.
#include "platform/services_access.h"

#include "platform/engine.h"

namespace tf {

AudioService& Audio() {
    if (Engine::HasCurrent() && Engine::Current().services.audio) return *Engine::Current().services.audio;
    static std::unique_ptr<AudioService> silent = [] {
        AudioOptions options;
        options.output = AudioOptions::Output::Silent;
        return CreateAudioService(options);
    }();
    return *silent;
}

Store& Prefs() {
    if (Engine::HasCurrent() && Engine::Current().services.store) return *Engine::Current().services.store;
    static std::unique_ptr<Store> memory = CreateMemoryStore();
    return *memory;
}

GamesService& Games() {
    if (Engine::HasCurrent() && Engine::Current().services.games) return *Engine::Current().services.games;
    static std::unique_ptr<GamesService> offline = CreateLocalGamesService(false);
    return *offline;
}

}  // namespace tf
