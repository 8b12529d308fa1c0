// The desktop SDKs' own screens in the game's style: leaderboards, achievements,
// the consent form and the house adverts.
#pragma once
#include "platform/sdk/local_screens.h"

namespace tf::scenes {

class GameStyleSdkScreens : public LocalScreens {
public:
    GameObject* BuildLeaderboards(Engine& e, const std::vector<LeaderboardView>& boards) override;
    GameObject* BuildAchievements(Engine& e, const std::vector<AchievementView>& achievements) override;
    GameObject* BuildConsentForm(Engine& e, std::function<void(bool consent)> answer) override;
    GameObject* BuildBanner(Engine& e, const HouseAd& ad) override;
    GameObject* BuildFullScreenAd(Engine& e, const HouseAd& ad, float countdownSeconds, std::function<void()> close) override;
};

}  // namespace tf::scenes
