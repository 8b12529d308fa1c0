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
    // Values set here are not carried over to an engine's store installed later.
    static std::unique_ptr<Store> memory = CreateMemoryStore();
    return *memory;
}

namespace {
// No games service at all: never signed in, and a sign-in never completes.
class OfflineGames final : public GamesService {
public:
    void Activate() override {}
    void Authenticate(std::function<void(bool)>) override {}
    bool IsAuthenticated() const override { return false; }
    // The completion is dropped rather than called with false, so no caller may wait for it.
    void ReportScore(std::int64_t, const std::string&, std::function<void(bool)>) override {}
    void ReportProgress(const std::string&, double, std::function<void(bool)>) override {}
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}
};
}  // namespace

GamesService& Games() {
    if (Engine::HasCurrent() && Engine::Current().services.games) return *Engine::Current().services.games;
    static OfflineGames offline;
    return offline;
}

}  // namespace tf
