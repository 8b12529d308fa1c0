// Main's calls to the online services: leaderboards, achievements and the
// interstitial cadence between Classic stages. Every call but sign-in first asks
// whether the player is signed in; results are never read.
#include "game/main.h"
#include "platform/service_locator.h"
#include "platform/core/log.h"
#include "services/ad_manager.h"
#include "services/online_ids.h"

namespace tf {

// Identifiers issued by the games service for this app: build settings.
const std::string Main::LEADERBOARD_CLASSIC_ID = online_ids::kLeaderboardClassic;
const std::string Main::LEADERBOARD_TIMED_ID = online_ids::kLeaderboardTimed;
const std::string Main::LEADERBOARD_MOVES_ID = online_ids::kLeaderboardMoves;
const std::string Main::LEADERBOARD_1STAGE_ID = online_ids::kLeaderboard1Stage;
const std::string Main::ACHIEVEMENT_CLEANUP_ID = online_ids::kAchievementCleanup;
const std::string Main::ACHIEVEMENT_MEGASHOT_ID = online_ids::kAchievementMegashot;
const std::string Main::ACHIEVEMENT_SEMIPRO_ID = online_ids::kAchievementSemipro;
const std::string Main::ACHIEVEMENT_PRO_ID = online_ids::kAchievementPro;
const std::string Main::ACHIEVEMENT_MASTER_ID = online_ids::kAchievementMaster;

// Counts calls and asks for a banner on each multiple of adFrequency: with 3, calls 3 and 6 ask
// and 4 and 5 do not. adFrequency is a divisor, so it must not be zero. A turn that finds no
// AdManager still counts and is not made up later.
void Main::showFullBannerFrequently() {
    if (watching) return;
    adCalled += 1;
    if (adCalled % adFrequency == 0)
        if (AdManager* ads = AdManager::instance.get()) ads->ShowFullBanner(0);
}

void Main::submitGameScore(const Result& result) {
    // Tested before Counts() so that a watched game leaves without the assisted-game log line.
    if (result.watching) return;
    std::string board;
    switch (gameMode) {
        case GameMode::Classic: board = LEADERBOARD_CLASSIC_ID; break;
        case GameMode::Timed: board = LEADERBOARD_TIMED_ID; break;
        case GameMode::Move: board = LEADERBOARD_MOVES_ID; break;
        case GameMode::OneStage: board = LEADERBOARD_1STAGE_ID; break;
    }
    // Comes before the sign-in test, so the log line appears for signed-out players too.
    if (!result.Counts()) {
        log::Info("Assisted game: the score is not submitted");
        return;
    }
    GamesService& games = Games();
    if (!games.IsAuthenticated()) return;
    games.ReportScore(static_cast<std::int64_t>(result.score), board, [](bool) {});
}

// The group size and the points are tested independently. PopThisBlock passes 0 points, so a pop
// can only reach the first test.
void Main::CheckAchievement(std::int32_t popBlocksCount, std::int32_t points) {
    if (popBlocksCount >= 20) OpenAchievement(ACHIEVEMENT_MEGASHOT_ID);
    // Higher scores also open the lower tiers: 3600 skips this branch, then opens PRO and SEMIPRO.
    if (points >= 5000) {
        OpenAchievement(ACHIEVEMENT_MASTER_ID);
        OpenAchievement(ACHIEVEMENT_PRO_ID);
        OpenAchievement(ACHIEVEMENT_SEMIPRO_ID);
    } else if (points >= 3500) {
        OpenAchievement(ACHIEVEMENT_PRO_ID);
        OpenAchievement(ACHIEVEMENT_SEMIPRO_ID);
    } else if (points >= 2000) {
        OpenAchievement(ACHIEVEMENT_SEMIPRO_ID);
    }
}

void Main::OpenAchievement(const std::string& achievementId) {
    // Watched taps run through PopThisBlock as well, so without this a replay would report
    // achievements again.
    if (watching) return;
    log::Info("OpenAchievement:" + achievementId);
    GamesService& games = Games();
    if (games.IsAuthenticated()) games.ReportProgress(achievementId, 100.0, [](bool) {});
}

}  // namespace tf
