// AdManager: the process-wide advertising controller. This first version has no
// advert network behind it: it keeps the calls the game makes (traced as "sdk"
// lines) so that the game's timing of adverts can be checked; banners, consent and
// full-screen adverts come with the advertising work.
#pragma once
#include "platform/core/behaviour.h"

namespace tf {

class AdManager : public Behaviour {
public:
    static inline Ref<AdManager> instance;
    static AdManager* CreateIfMissing();  // on an object that survives scene loads

    void Awake() override;
    void ShowBannerAd();
    void HideBannerAd();
    void ShowFullBanner(float delay);

private:
    void _showFullBanner();
};

}  // namespace tf
