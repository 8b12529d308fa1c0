// Names of the leaderboards and achievements, keyed by the configured identifiers.
#include "services/online_catalogue.h"

#include "services/online_ids.h"

namespace tf {

// Builds both lists afresh on each call and returns them by value, pairing each configured
// identifier with the text to display. The achievement texts quote thresholds, such as 20 blocks
// or 2000 points, that nothing here enforces, so text and rule have to be changed together.
GamesCatalogue GameCatalogue() {
    GamesCatalogue c;
    c.boards = {{online_ids::kLeaderboardClassic, "Classic"},
                {online_ids::kLeaderboardTimed, "Timed"},
                {online_ids::kLeaderboardMoves, "Moves"},
                {online_ids::kLeaderboard1Stage, "1 Stage"}};
    c.achievements = {
        {online_ids::kAchievementCleanup, "Clean Sweep", "End a board with no block left"},
        {online_ids::kAchievementMegashot, "Mega Shot", "Pop a group of 20 blocks or more"},
        {online_ids::kAchievementSemipro, "Semi-pro", "2000 points in one stage"},
        {online_ids::kAchievementPro, "Pro", "3500 points in one stage"},
        {online_ids::kAchievementMaster, "Master", "5000 points in one stage"},
    };
    return c;
}

}  // namespace tf
