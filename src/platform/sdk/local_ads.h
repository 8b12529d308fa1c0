// The desktop advertising SDK: house adverts for the game's own modes. A banner
// of 320 x 50 at the bottom of the screen, and interstitial and app-open adverts
// that fill the screen with a close button after a short countdown. Loads and
// events arrive on a later frame through the main-thread queue; the app-state
// notification arrives on a thread of its own, as a phone's does. With house
// adverts switched off (--no-ads, or the settings popup) loads fail and no banner
// shows. Full-screen adverts keep to frequency caps measured on the device clock:
// within them an advert cannot be shown (CanShowAd is false, Show fails).
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sdk/ad_frequency_caps.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/app_state_subscribers.h"
#include "platform/sdk/local_screens.h"
#include "platform/sdk/main_thread_queue.h"
#include "platform/store/store.h"
#include "platform/time/wall_clock.h"

namespace tf {

class LocalAdsSdk : public AdsSdk {
public:
    static constexpr const char* kHouseAdsOffKey = "ads/house-off";
    static constexpr float kCountdownSeconds = 3;

    // The session starts now on `clock` (required); caps as given.
    LocalAdsSdk(MainThreadQueue& queue, Store& store, LocalScreens* screens, const WallClock& clock,
                AdFrequencyCaps::Settings caps);
    ~LocalAdsSdk() override;

    void Initialize(std::function<void()> done) override;
    void SetRequestConfiguration(const std::vector<std::string>& testDeviceIds) override;
    void SetiOSAppPauseOnBackground(bool pause) override;
    std::shared_ptr<void> SubscribeAppStateChanged(AppStateHandler handler) override;
    void RunOnMainThread(std::function<void()> action) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded done) override;
    void LoadAppOpen(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     AppOpenLoaded done) override;

    bool houseAdsEnabled() const;
    void SetHouseAdsEnabled(bool on);  // remembered
    void ForceHouseAdsOff();           // for this run only (--no-ads)
    void SetFrequencyCaps(AdFrequencyCaps::Settings caps);
    AdFrequencyCaps::Settings frequencyCaps() const;
    // The app went to the background or came back: handed to the notifier thread.
    void NotifyAppState(AppState state);
    // Blocks until every notification so far has reached its handlers, so that a
    // scenario run stays the same from run to run.
    void WaitForNotifications();

    // Shared with the adverts it creates.
    struct Shared;

private:
    void EnsureWatcher();
    void NotifierLoop();
    std::shared_ptr<Shared> shared_;
    Store& store_;
    AppStateSubscribers handlers_;
    std::mutex notifyMutex_;
    std::condition_variable notifyCv_, idleCv_;
    std::deque<AppState> notifications_;
    bool delivering_ = false;
    bool stopping_ = false;
    std::thread notifier_;
};

}  // namespace tf
