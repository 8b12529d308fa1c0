// The games service as the game uses it: activation, sign-in of the local player,
// score submission, achievement progress and the service's own screens.
// Completions arrive on a later frame, as a network's would, and only while the
// service that queued them still exists.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tf {

class GamesService {
public:
    virtual ~GamesService() = default;
    virtual void Activate() = 0;  // become the platform's social provider
    virtual void Authenticate(std::function<void(bool)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) = 0;
    virtual void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;  // every leaderboard, none preselected
};

}  // namespace tf
