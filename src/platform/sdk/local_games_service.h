// A games service kept on this device: it signs the player in (or, for tests,
// refuses), keeps each leaderboard's top 20 scores with their dates and the
// unlocked achievements in its own store, and draws its own leaderboard and
// achievement screens. Every call is traced as an "sdk" line; completions go
// through the main-thread queue with this service's liveness token, so one that
// is still queued when the service is replaced never runs.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/sdk/games_service.h"
#include "platform/sdk/local_screens.h"
#include "platform/sdk/main_thread_queue.h"
#include "platform/store/store.h"
#include "platform/time/wall_clock.h"

namespace tf {

// The names the screens show for the identifiers the game reports to.
struct GamesCatalogue {
    struct Board {
        std::string id, title;
    };
    struct Achievement {
        std::string id, title, description;
    };
    std::vector<Board> boards;
    std::vector<Achievement> achievements;
};

struct LocalGamesServiceOptions {
    MainThreadQueue* queue = nullptr;  // required
    Store* store = nullptr;            // required: where scores and unlocks are kept
    const WallClock* clock = nullptr;  // required: the dates of scores and unlocks
    LocalScreens* screens = nullptr;   // none: the screens are skipped
    GamesCatalogue catalogue;
    bool signInSucceeds = true;
};

class LocalGamesService : public GamesService {
public:
    static constexpr int kTopScores = 20;
    explicit LocalGamesService(LocalGamesServiceOptions options);
    void Activate() override;
    void Authenticate(std::function<void(bool)> done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    void ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
    void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;

    // What the screens show.
    LeaderboardView Leaderboard(const std::string& leaderboardId) const;
    std::vector<AchievementView> Achievements() const;
    GameObject* openScreen() const;  // the screen on show, if any

private:
    void Later(std::function<void()> fn);
    std::string Today() const;
    LocalGamesServiceOptions o_;
    bool signedIn_ = false;
    Ref<GameObject> screen_;  // the open screen, if any
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tf
