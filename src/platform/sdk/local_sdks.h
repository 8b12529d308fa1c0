// The desktop's online services in one place: the local games service, consent
// SDK and advertising SDK, the main-thread queue their completions go through,
// and the settings popup's advert choices. The program owns one, installs its
// pieces in the engine's services and pumps the queue once per frame
// (RunReady, from the engine's frame-end hook).
#pragma once
#include <memory>

#include "platform/sdk/ad_settings.h"
#include "platform/sdk/local_ads.h"
#include "platform/sdk/local_consent.h"
#include "platform/sdk/local_games_service.h"
#include "platform/sdk/main_thread_queue.h"
#include "platform/time/wall_clock.h"

namespace tf {
struct Services;
}

namespace tf {

struct LocalSdkOptions {
    Store* store = nullptr;            // required: the services' own store, apart from the game's save
    const WallClock* clock = nullptr;  // required
    LocalScreens* screens = nullptr;   // none: nothing is drawn (the consent flow then stops with an error)
    GamesCatalogue catalogue;
    bool signInSucceeds = true;
    bool houseAds = true;  // false (--no-ads): house adverts off for this run, whatever the setting says
    AdFrequencyCaps::Settings adCaps;  // on; in-memory set-ups (scenario runs, tests) start with them off
};

class LocalSdks : public AdSettings {
public:
    explicit LocalSdks(LocalSdkOptions options);
    ~LocalSdks() override;
    // With a store in memory and a clock that starts at `start` and moves only
    // when told: scenario runs and tests.
    static std::unique_ptr<LocalSdks> InMemory(LocalScreens* screens, GamesCatalogue catalogue, bool signInSucceeds,
                                               WallClock::time_point start);
    ManualWallClock* manualClock() { return ownClock_.get(); }

    // Puts the games service, both SDKs, the advert choices and the clock in place.
    void Install(Services& services);

    MainThreadQueue& queue() { return queue_; }
    GamesService& games() { return *games_; }
    LocalAdsSdk& ads() { return *ads_; }
    LocalConsentSdk& consent() { return *consent_; }
    // A fresh games service over the same store (the scenario runner's `signed-in`).
    void ReplaceGamesService(bool signInSucceeds);

    void ShowPrivacyOptionsForm() override;
    bool consentGiven() const override;
    bool houseAdsEnabled() const override;
    void SetHouseAdsEnabled(bool on) override;

private:
    std::unique_ptr<Store> ownStore_;
    std::unique_ptr<ManualWallClock> ownClock_;
    LocalSdkOptions o_;
    MainThreadQueue queue_;  // first in, last out: every service below posts to it
    std::unique_ptr<GamesService> games_;
    std::unique_ptr<LocalConsentSdk> consent_;
    std::unique_ptr<LocalAdsSdk> ads_;
};

}  // namespace tf
