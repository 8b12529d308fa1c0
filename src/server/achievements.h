// The game's five achievements, as a verified game earns them: a group of 20 or
// more; a Classic or OneStage board ended with no block left; 2000, 3500 and 5000
// points in a OneStage game or within one Classic stage that met its target. Timed
// and Move games can earn only the group one.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "server/game_verifier.h"

namespace tf::server {

inline constexpr std::array<const char*, 5> kAchievementIds = {"cleanup", "megashot", "semipro", "pro", "master"};

// The achievements the game reached, each once, in the order above.
std::vector<std::string> AchievementsOf(const VerifiedGame& game);

}  // namespace tf::server
