// The desktop SDKs' own screens in the game's style: leaderboards, achievements,
// the consent form and the house adverts.
#pragma once
#include <string>

#include "assets/art/sprites.h"
#include "platform/sdk/local_screens.h"

namespace tf::scenes {

// Shared with the game's own screens (statistics) so they look alike: each mode's
// icon, colour and short name (1 Classic .. 4 OneStage) ...
struct ModeLook {
    art::Icon icon;
    Color face;
    const char* name;
};
ModeLook LookOf(int mode);
// ... a titled panel with a Close button, hidden until shown ...
GameObject* ScreenPanel(Engine& e, const std::string& name, const std::string& heading, art::Icon icon, Vec2 size);
// ... and showing it through the scene's popup presenter (tap beside, back key).
void ShowAsPopup(GameObject* root);

class GameStyleSdkScreens : public LocalScreens {
public:
    GameObject* BuildLeaderboards(Engine& e, const std::vector<LeaderboardView>& boards) override;
    GameObject* BuildAchievements(Engine& e, const std::vector<AchievementView>& achievements) override;
    GameObject* BuildConsentForm(Engine& e, std::function<void(bool consent)> answer) override;
    GameObject* BuildBanner(Engine& e, const HouseAd& ad) override;
    GameObject* BuildFullScreenAd(Engine& e, const HouseAd& ad, float countdownSeconds, std::function<void()> close,
                                  std::function<void()> clicked) override;
};

}  // namespace tf::scenes
