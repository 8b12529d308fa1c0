// AdManager: consent flow, banner, interstitial and app-open advert.
#include "services/ad_manager.h"

#include "platform/core/log.h"
#include "platform/engine.h"
#include "services/online_ids.h"

namespace tf {

// Takes adverts from consent to display through a chain of SDK callbacks: Start asks for consent,
// a finished form leads to initialisation, and its callback loads the app-open, interstitial and
// banner adverts. Closing an interstitial or app-open advert requests the next one. Callbacks that
// use the manager hold a Ref to it and check it first, since they may arrive after it is
// destroyed. interstitialOpenFlag keeps an app-open advert from following an interstitial, and
// OnAdClosed tells waiting code to go on, whether or not an advert was shown.
std::string AdManager::adTestDeviceID = online_ids::kAdTestDeviceId;

AdManager::AdManager()
    : APPOPEN_TIMEOUT(4),
      adUnitID_interstitial(online_ids::kAdUnitInterstitial),
      adUnitID_banner(online_ids::kAdUnitBanner),
      adUnitID_openning(online_ids::kAdUnitAppOpen) {
    // Invoke finds delayed methods by these strings, so they must match the names used in
    // ShowFullBanner and RegisterReloadHandler exactly.
    RegisterMethod("_showFullBanner", [this] { _showFullBanner(); });
    RegisterMethod("releaseInterstitialOpenFlag", [this] { releaseInterstitialOpenFlag(); });
}

AdManager* AdManager::CreateIfMissing() { return CreateIfMissing(Engine::Current()); }

// Looks for the object by name first, so repeated calls return the same manager. An object of that
// name without the component is passed over, and a new one is made.
AdManager* AdManager::CreateIfMissing(Engine& engine) {
    if (GameObject* found = engine.Find("AdManager"))
        if (auto* existing = found->GetComponent<AdManager>()) return existing;
    GameObject* go = engine.CreateObject("AdManager");
    return go->AddComponent<AdManager>();
}

AdsSdk* AdManager::ads() const { return gameObject()->engine()->services.ads; }
ConsentSdk* AdManager::consent() const { return gameObject()->engine()->services.consent; }

WallClock::time_point AdManager::Now() const {
    if (const WallClock* c = gameObject()->engine()->services.wallClock) return c->Now();
    return std::chrono::system_clock::now();
}

// Asked before every advert load: the player may change the answer at any time.
bool AdManager::CanRequestAds() const {
    ConsentSdk* c = consent();
    return ads() && c && c->CanRequestAds();
}

// ---- creation and start

void AdManager::Awake() {
    instance = Ref<AdManager>(this);
    gameObject()->engine()->DontDestroyOnLoad(gameObject());
    if (AdsSdk* sdk = ads()) {
        // Both are written once, here, before the SDK can call the handler on its thread.
        appStateSdk_ = sdk;
        self_ = Ref<AdManager>(this);
        // Held until OnDestroy, so the SDK never calls into a destroyed controller.
        appStateSubscription_ = sdk->SubscribeAppStateChanged([this](AppState state) { OnAppStateChanged(state); });
    }
}

void AdManager::OnDestroy() {
    // Waits for a notification being delivered right now.
    appStateSubscription_.reset();
    // Cleared only if it still points here, so destroying an extra manager does not unregister the
    // one in use.
    if (instance.get() == this) instance = nullptr;
}

void AdManager::Start() {
    if (AdsSdk* sdk = ads()) sdk->SetiOSAppPauseOnBackground(true);
    setupUmpAndAds();
}

// ---- consent flow: runs once per process, stops on an error or a refusal

void AdManager::setupUmpAndAds() {
    ConsentSdk* c = consent();
    // Without a consent SDK this returns before the flag is set, so a later call can still start
    // the flow. Once the flag is set, a second call does nothing, even after an error.
    if (!c || consentFlowStarted_) return;
    consentFlowStarted_ = true;
    Ref<AdManager> self(this);
    c->Update([self](MaybeError error) {
        if (AdManager* m = self.get()) m->OnConsentInfoUpdated(error);
    });
}

void AdManager::OnConsentInfoUpdated(const MaybeError& error) {
    if (error) {
        log::Error(error->message);
        return;
    }
    Ref<AdManager> self(this);
    consent()->LoadAndShowConsentFormIfRequired([self](MaybeError formError) {
        if (AdManager* m = self.get()) m->OnConsentFormDone(formError);
    });
}

void AdManager::OnConsentFormDone(const MaybeError& error) {
    if (error) {
        log::Error(error->message);
        return;
    }
    // A form that ends without an error is not yet a yes, so the answer is asked for here. The
    // check also ensures that ads() is not null for the calls below.
    if (!CanRequestAds()) return;
    Ref<AdManager> self(this);
    // The first loads wait for this callback, so no advert is requested before the SDK reports
    // that it is initialised.
    ads()->Initialize([self] {
        if (AdManager* m = self.get()) {
            m->RequestAndLoadAppOpenAd();
            m->LoadInterstitialAd();
            m->LoadBannerAd();
        }
    });
    ads()->SetRequestConfiguration({adTestDeviceID});
}

// ---- banner

void AdManager::ShowBannerAd() {
    if (!_bannerView) return;
    log::Info("Show banner ad.");
    _bannerView->Show();
}

void AdManager::HideBannerAd() {
    if (!_bannerView) return;
    log::Info("Hide banner ad.");
    _bannerView->Hide();
}

void AdManager::DestroyBannerAd() {
    if (!_bannerView) return;
    log::Info("Destroying banner ad.");
    _bannerView->Destroy();
    // A null pointer is how the other banner methods recognise that there is no banner, so it is
    // cleared together with the destroyed view.
    _bannerView.reset();
}

// Uses ads() without a check; LoadBannerAd calls it only after CanRequestAds has confirmed the SDK
// is there.
void AdManager::CreateBannerView() {
    log::Info("Creating banner view");
    if (_bannerView) DestroyBannerAd();
    _bannerView = ads()->CreateBanner(adUnitID_banner, AdSize{320, 50}, AdPosition::Bottom);
}

void AdManager::LoadBannerAd() {
    if (!CanRequestAds()) return;
    if (!_bannerView) CreateBannerView();
    AdRequest request;
    log::Info("Loading banner ad.");
    _bannerView->LoadAd(request);
    // A banner always starts hidden; only ShowBannerAd, from the game scene, shows it.
    HideBannerAd();
}

// ---- interstitial

void AdManager::LoadInterstitialAd() {
    if (!CanRequestAds()) return;
    // The old advert goes before the new request, so during loading the pointer is null and
    // _showFullBanner takes its "not ready" path.
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    log::Info("Loading the interstitial ad.");
    AdRequest request;
    Ref<AdManager> self(this);
    ads()->LoadInterstitial(adUnitID_interstitial, request, [self](std::shared_ptr<InterstitialAd> ad, MaybeError error) {
        AdManager* m = self.get();
        if (!m) return;
        if (!ad || error) {
            // No new attempt until the next show request.
            log::Error("interstitial ad failed to load an ad with error : " + (error ? error->message : std::string()));
            return;
        }
        log::Info("Interstitial ad loaded with response : " + ad->ResponseInfo());
        m->interstitialAd = ad;
        m->RegisterReloadHandler(*ad);
    });
}

void AdManager::RegisterReloadHandler(InterstitialAd& ad) {
    Ref<AdManager> self(this);
    ad.OnAdFullScreenContentOpened = [self] {
        log::Info("Interstitial ad full screen content opened.");
        if (AdManager* m = self.get()) m->interstitialOpenFlag = true;
    };
    ad.OnAdFullScreenContentClosed = [self] {
        log::Info("Interstitial Ad full screen content closed.");
        if (AdManager* m = self.get()) {
            // The flag outlasts the advert by two seconds, so a return to the foreground handled
            // just after closing does not open an app-open advert on top.
            m->Invoke("releaseInterstitialOpenFlag", 2.0f);
            m->LoadInterstitialAd();
        }
        // Raised outside the check, so waiting code is told even when the manager no longer
        // exists.
        OnAdClosed.Raise();
    };
    ad.OnAdFullScreenContentFailed = [self](const SdkError& error) {
        log::Error("Interstitial ad failed to open full screen content with error : " + error.message);
        if (AdManager* m = self.get()) m->LoadInterstitialAd();
        OnAdClosed.Raise();
    };
}

void AdManager::releaseInterstitialOpenFlag() { interstitialOpenFlag = false; }

void AdManager::ShowFullBanner(float delay) {
    log::Info("Ad : ShowFullBanner");
    Invoke("_showFullBanner", delay);
}

// Both paths lead to OnAdClosed. A shown advert raises it from its closed or failed handler;
// without one it is raised here at once, after asking for a replacement, so the caller is not left
// waiting.
void AdManager::_showFullBanner() {
    if (interstitialAd && interstitialAd->CanShowAd()) {
        log::Info("Showing interstitial ad.");
        interstitialAd->Show();
        return;
    }
    log::Error("Interstitial ad is not ready yet.");
    LoadInterstitialAd();
    OnAdClosed.Raise();
}

// ---- app-open advert

bool AdManager::IsAppOpenAdAvailable() const {
    // The comparison is strict: at the moment of expiry itself the advert already counts as too
    // old.
    return appOpenAd && appOpenAd->CanShowAd() && Now() < appOpenExpireTime;
}

void AdManager::RequestAndLoadAppOpenAd() {
    if (!CanRequestAds()) return;
    DestroyAppOpenAd();
    AdRequest request;
    Ref<AdManager> self(this);
    ads()->LoadAppOpen(adUnitID_openning, ScreenOrientation::Portrait, request,
                       [self](std::shared_ptr<AppOpenAd> ad, MaybeError error) {
                           AdManager* m = self.get();
                           // A failed load is silent: the next return to the foreground asks again.
                           if (!m || !ad || error) return;
                           m->appOpenAd = ad;
                           // The lifetime counts from the arrival of the advert, not from the
                           // request, so a slow load does not shorten it.
                           m->appOpenExpireTime = m->Now() + m->APPOPEN_TIMEOUT;
                           m->RegisterEventHandlers(*ad);
                       });
}

void AdManager::RegisterEventHandlers(AppOpenAd& ad) {
    Ref<AdManager> self(this);
    ad.OnAdFullScreenContentClosed = [self] {
        if (AdManager* m = self.get()) m->RequestAndLoadAppOpenAd();
    };
    ad.OnAdPaid = [](const std::string& currency, std::int64_t value) {
        log::Info("App open ad received a paid event. (currency: " + currency + ", value: " + std::to_string(value));
    };
    ad.OnAdFullScreenContentOpened = [] {};
    ad.OnAdImpressionRecorded = [] {};
    ad.OnAdClicked = [] {};
    ad.OnAdFullScreenContentFailed = [](const SdkError&) {};
}

void AdManager::DestroyAppOpenAd() {
    if (!appOpenAd) return;
    appOpenAd->Destroy();
    appOpenAd.reset();
}

// Either shows or loads, never both: an advert requested here waits for the next call instead of
// appearing as soon as it arrives.
void AdManager::ShowAppOpenAd() {
    if (IsAppOpenAdAvailable()) {
        appOpenAd->Show();
        return;
    }
    RequestAndLoadAppOpenAd();
}

void AdManager::OnAppStateChanged(AppState state) {
    // May run on the SDK's own thread: only the two values fixed before subscribing
    // are read here. The line is written with the decision, on the main thread,
    // because the log and the trace are the main thread's.
    Ref<AdManager> self = self_;
    appStateSdk_->RunOnMainThread([self, state] {
        log::Info(std::string("App State is ") + AppStateName(state));
        AdManager* m = self.get();
        // Checked when the task runs, not when it was queued, so a manager destroyed or an
        // interstitial opened in between is taken into account.
        if (m && state == AppState::Foreground && !m->interstitialOpenFlag) m->ShowAppOpenAd();
    });
}

}  // namespace tf
