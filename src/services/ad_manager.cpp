// AdManager, first version: records the advert calls of the game.
#include "services/ad_manager.h"

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

AdManager* AdManager::CreateIfMissing() {
    if (AdManager* existing = instance.get()) return existing;
    Engine& engine = Engine::Current();
    GameObject* go = engine.CreateObject("AdManager");
    engine.DontDestroyOnLoad(go);
    return go->AddComponent<AdManager>();
}

void AdManager::Awake() {
    instance = Ref<AdManager>(this);
    RegisterMethod("_showFullBanner", [this] { _showFullBanner(); });
}

void AdManager::ShowBannerAd() { trace::Emit("sdk", "ads.ShowBannerAd"); }
void AdManager::HideBannerAd() { trace::Emit("sdk", "ads.HideBannerAd"); }

void AdManager::ShowFullBanner(float delay) {
    log::Info("Ad : ShowFullBanner");
    trace::Emit("sdk", "ads.ShowFullBanner delay=" + trace::Num(delay));
    Invoke("_showFullBanner", delay);
}

// No advert network yet, so no interstitial is ever held.
void AdManager::_showFullBanner() { log::Info("Interstitial ad is not ready yet."); }

}  // namespace tf
