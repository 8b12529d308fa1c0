// Local games service: signs in at once (or refuses), keeps best leaderboard
// scores and unlocked achievements in memory, and traces every call.
#include <map>

#include "platform/core/trace.h"
#include "platform/engine.h"
#include "platform/sdk/games_service.h"

namespace tf {
namespace {

class LocalGamesService : public GamesService {
public:
    explicit LocalGamesService(bool signInSucceeds) : signInSucceeds_(signInSucceeds) {}

    void Activate() override { trace::Emit("sdk", "games.Activate"); }
    void Authenticate(std::function<void(bool)> done) override {
        trace::Emit("sdk", "games.Authenticate");
        bool ok = signInSucceeds_;
        Later([this, ok, done] {
            signedIn_ = ok;
            if (done) done(ok);
        });
    }
    bool IsAuthenticated() const override { return signedIn_; }
    void ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override {
        trace::Emit("sdk", "games.ReportScore " + std::to_string(score) + " " + trace::Quote(leaderboardId));
        auto& best = scores_[leaderboardId];
        if (score > best) best = score;
        Later([done] { if (done) done(true); });
    }
    void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) override {
        trace::Emit("sdk", "games.ReportProgress " + trace::Quote(achievementId) + " " + trace::Num(percent));
        if (percent >= 100) unlocked_[achievementId] = true;
        Later([done] { if (done) done(true); });
    }
    void ShowAchievementsUI() override { trace::Emit("sdk", "games.ShowAchievementsUI"); }
    void ShowLeaderboardUI() override { trace::Emit("sdk", "games.ShowLeaderboardUI"); }

private:
    static void Later(std::function<void()> fn) {
        if (Engine::HasCurrent())
            Engine::Current().Post(std::move(fn));
        else
            fn();
    }
    bool signInSucceeds_;
    bool signedIn_ = false;
    std::map<std::string, std::int64_t> scores_;
    std::map<std::string, bool> unlocked_;
};

}  // namespace

std::unique_ptr<GamesService> CreateLocalGamesService(bool signInSucceeds) {
    return std::make_unique<LocalGamesService>(signInSucceeds);
}

}  // namespace tf
