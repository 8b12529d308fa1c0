// Which achievements a verified game reached.
#include "server/achievements.h"

#include <algorithm>

namespace tf::server {

std::vector<std::string> AchievementsOf(const VerifiedGame& game) {
    std::int64_t bestCheck = 0;
    for (std::int64_t points : game.pointChecks) bestCheck = std::max(bestCheck, points);
    // The flags follow the order of kAchievementIds, because the loop below pairs them by index. A
    // best check of 3600 reaches both "semipro" and "pro" but not "master".
    const bool reached[] = {game.boardEmptied, game.biggestGroup >= 20, bestCheck >= 2000, bestCheck >= 3500,
                            bestCheck >= 5000};
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < kAchievementIds.size(); ++i)
        if (reached[i]) ids.emplace_back(kAchievementIds[i]);
    return ids;
}

}  // namespace tf::server
