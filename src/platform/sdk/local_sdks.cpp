// The desktop's online services, wired together.
#include "platform/sdk/local_sdks.h"

#include "platform/engine.h"
#include "platform/sdk/untraced_store.h"

namespace tf {

// Builds the games service, consent SDK and advertising SDK over one shared store and queue, then
// lends them out as raw pointers through Install. The store and clock are dereferenced here, so
// both must be set; screens may be null. This object keeps ownership, so it has to outlive any
// Services it filled.
LocalSdks::LocalSdks(LocalSdkOptions options) : o_(std::move(options)) {
    ReplaceGamesService(o_.signInSucceeds);
    consent_ = std::make_unique<LocalConsentSdk>(queue_, *o_.store, o_.screens);
    ads_ = std::make_unique<LocalAdsSdk>(queue_, *o_.store, o_.screens, *o_.clock, o_.adCaps);
    if (!o_.houseAds) ads_->ForceHouseAdsOff();
}

LocalSdks::~LocalSdks() = default;

std::unique_ptr<LocalSdks> LocalSdks::InMemory(LocalScreens* screens, GamesCatalogue catalogue, bool signInSucceeds,
                                               WallClock::time_point start) {
    auto store = std::make_unique<UntracedStore>(CreateMemoryStore());
    auto clock = std::make_unique<ManualWallClock>(start);
    LocalSdkOptions o;
    // The options take bare addresses before ownership moves below; moving a unique_ptr leaves its
    // object where it is, so these stay valid.
    o.store = store.get();
    o.clock = clock.get();
    o.screens = screens;
    o.catalogue = std::move(catalogue);
    o.signInSucceeds = signInSucceeds;
    // Scripted runs of the advertising logic see every advert it asks for, unless they switch the caps on.
    o.adCaps.on = false;
    auto sdks = std::make_unique<LocalSdks>(std::move(o));
    // The locals own both until construction has succeeded. The members are declared ahead of the
    // services, so they are destroyed after them.
    sdks->ownStore_ = std::move(store);
    sdks->ownClock_ = std::move(clock);
    return sdks;
}

void LocalSdks::Install(Services& services) {
    services.games = games_.get();
    services.ads = ads_.get();
    services.consent = consent_.get();
    services.adSettings = this;
    services.wallClock = o_.clock;
    services.online = o_.store;
}

// The old service is destroyed once the new one is built, so a Services filled earlier needs
// Install again.
void LocalSdks::ReplaceGamesService(bool signInSucceeds) {
    LocalGamesServiceOptions g;
    g.queue = &queue_;
    g.store = o_.store;
    g.clock = o_.clock;
    g.screens = o_.screens;
    // Copied, not moved: a later replacement needs the catalogue again.
    g.catalogue = o_.catalogue;
    g.signInSucceeds = signInSucceeds;
    games_ = std::make_unique<LocalGamesService>(std::move(g));
}

void LocalSdks::ShowPrivacyOptionsForm() { consent_->ShowForm({}); }
bool LocalSdks::consentGiven() const { return consent_->CanRequestAds(); }
bool LocalSdks::houseAdsEnabled() const { return ads_->houseAdsEnabled(); }
void LocalSdks::SetHouseAdsEnabled(bool on) { ads_->SetHouseAdsEnabled(on); }

}  // namespace tf
