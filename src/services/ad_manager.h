// AdManager: the process-wide advertising controller, on a scene object named
// "AdManager" that survives scene loads. It gathers consent through the consent
// SDK, initialises the advertising SDK only when adverts may be requested, and
// runs three adverts:
//   banner        loaded hidden; shown while the game scene's controller exists
//   interstitial  shown on demand after a delay; reloaded after every use;
//                 interstitialOpenFlag stays true until 2 s after it closes
//   app-open      shown on a return to the foreground unless an interstitial is
//                 open or closed less than 2 s ago; kept for 4 hours at most
// Threads: only the app-state notification may arrive off the main thread; its
// handler touches nothing of this object and hands the decision over through the
// SDK's run-on-main-thread facility. Every SDK callback holds a handle to this
// object and does nothing once it is gone.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/time/wall_clock.h"
#include "services/ad_closed_event.h"

namespace tf {

class AdManager : public Behaviour {
public:
    static inline Ref<AdManager> instance;
    // Raised when an interstitial has closed, failed to open, or was asked for while none was ready.
    static inline AdClosedEvent OnAdClosed;
    const std::chrono::hours APPOPEN_TIMEOUT;
    WallClock::time_point appOpenExpireTime{};
    std::shared_ptr<AppOpenAd> appOpenAd;
    std::string adUnitID_interstitial;
    std::string adUnitID_banner;
    std::string adUnitID_openning;
    static std::string adTestDeviceID;
    std::unique_ptr<BannerView> _bannerView;
    std::shared_ptr<InterstitialAd> interstitialAd;
    bool interstitialOpenFlag = false;

    AdManager();
    // The title's start step: find "AdManager" or create it.
    static AdManager* CreateIfMissing();
    static AdManager* CreateIfMissing(Engine& engine);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowBannerAd();
    void HideBannerAd();
    void CreateBannerView();
    void LoadBannerAd();
    void DestroyBannerAd();
    void LoadInterstitialAd();
    void ShowFullBanner(float delay);
    void OnAppStateChanged(AppState state);  // any thread
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();
    void DestroyAppOpenAd();
    bool IsAppOpenAdAvailable() const;

private:
    void setupUmpAndAds();
    void OnConsentInfoUpdated(const MaybeError& error);
    void OnConsentFormDone(const MaybeError& error);
    void RegisterReloadHandler(InterstitialAd& ad);
    void RegisterEventHandlers(AppOpenAd& ad);
    void releaseInterstitialOpenFlag();
    void _showFullBanner();
    bool CanRequestAds() const;
    AdsSdk* ads() const;
    ConsentSdk* consent() const;
    WallClock::time_point Now() const;

    AdsSdk* appStateSdk_ = nullptr;
    Ref<AdManager> self_;
    std::shared_ptr<void> appStateSubscription_;
    bool consentFlowStarted_ = false;
};

}  // namespace tf
