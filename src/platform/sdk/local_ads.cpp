// Desktop advertising SDK. Adverts hold a weak reference to the SDK's shared
// state, so an advert kept by its owner after the SDK is gone does nothing; every
// queued event carries the advert's own token, so none runs for a destroyed one.
#include "platform/sdk/local_ads.h"

#include "platform/core/behaviour.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

// State that the SDK owns and that adverts, queued loads and the watcher component reach through
// weak pointers. Each locks it at the moment of use, so a failed lock is how they learn that the
// SDK is gone. The caps count the session from the moment this is built.
struct LocalAdsSdk::Shared {
    Shared(MainThreadQueue& q, Store& st, LocalScreens* sc, LocalAdsSdk* owner, const WallClock& c,
           AdFrequencyCaps::Settings capSettings)
        : queue(q), store(st), screens(sc), sdk(owner), clock(c), caps(capSettings, c.Now()) {}
    MainThreadQueue& queue;
    Store& store;
    LocalScreens* screens;
    LocalAdsSdk* sdk;
    const WallClock& clock;
    AdFrequencyCaps caps;
    int nextMode = 0;
    bool forcedOff = false;
    std::vector<Ref<GameObject>> banners;  // built banner views, hidden when house adverts go off

    // The stored flag is inverted: 0 means on, 1 means off. forcedOff wins over it and is not
    // written to the store.
    bool houseAds() const { return !forcedOff && store.GetInt(kHouseAdsOffKey) == 0; }
    HouseAd NextAd() {
        static const HouseAd kAds[] = {
            {2, "TIMED", "60 seconds. Every pop counts."},
            {3, "MOVES", "40 moves to your best score"},
            {4, "ONE STAGE", "One board: clear it for the big bonus"},
            {1, "CLASSIC", "Stage after stage, how far can you go?"},
        };
        // Banners and full-screen adverts share this one counter, so they take turns through the
        // table: calls 0 to 3 give TIMED, MOVES, ONE STAGE and CLASSIC, and call 4 gives TIMED
        // again (4 % 4 = 0).
        return kAds[nextMode++ % 4];
    }
};

namespace {

// Null when there are no screens to build with or no engine is running; callers then treat the
// advert as one that cannot be shown.
Engine* DrawingEngine(LocalScreens* screens) { return screens && Engine::HasCurrent() ? &Engine::Current() : nullptr; }

// The reference is cleared even if the object has already gone, because LoadAd, Click and Close
// test it to tell whether a view is up.
void DestroyView(Ref<GameObject>& view) {
    if (GameObject* go = view.get()) go->engine()->Destroy(go);
    view = nullptr;
}

// Tells the SDK when the app goes to the background and comes back.
class AppStateWatcher : public Behaviour {
public:
    // Weak because the watcher's object survives scene loads and may outlive the SDK; a pause
    // after that does nothing.
    std::weak_ptr<LocalAdsSdk::Shared> shared;
    void OnApplicationPause(bool paused) override {
        if (auto s = shared.lock()) s->sdk->NotifyAppState(paused ? AppState::Background : AppState::Foreground);
    }
};

class LocalBanner : public BannerView {
public:
    LocalBanner(std::weak_ptr<LocalAdsSdk::Shared> shared, std::string unit)
        : shared_(std::move(shared)), unit_(std::move(unit)) {}
    void LoadAd(const AdRequest&) override {
        trace::Emit("sdk", "ads.banner.LoadAd " + trace::Quote(unit_));
        auto s = shared_.lock();
        if (!s) return;
        // The action captures a bare this, so it relies on the alive_ token: once the banner is
        // deleted the token is gone and the action is dropped.
        s->queue.Post(alive_, [this] {
            auto st = shared_.lock();
            // The switch is read when the load completes, not when it was asked for. A banner that
            // already has a view keeps it, and a repeated load takes no new advert from the
            // rotation.
            if (!st || !st->houseAds() || view_) return;  // a failed load is not reported
            Engine* e = DrawingEngine(st->screens);
            if (!e) return;
            GameObject* go = st->screens->BuildBanner(*e, st->NextAd());
            e->DontDestroyOnLoad(go);
            view_ = Ref<GameObject>(go);
            // Lets SetHouseAdsEnabled hide this view without knowing the banner that owns it.
            st->banners.push_back(view_);
            // Show or Hide may have come before the load finished; visible_ remembered the answer
            // and it takes effect here.
            Apply();
        });
    }
    void Show() override {
        trace::Emit("sdk", "ads.banner.Show");
        visible_ = true;
        Apply();
    }
    void Hide() override {
        trace::Emit("sdk", "ads.banner.Hide");
        visible_ = false;
        Apply();
    }
    void Destroy() override {
        trace::Emit("sdk", "ads.banner.Destroy");
        DestroyView(view_);
    }

private:
    // Switched-off house adverts stay hidden whatever the game asks.
    void Apply() {
        auto st = shared_.lock();
        if (GameObject* go = view_.get()) go->SetActive(visible_ && st && st->houseAds());
    }
    std::weak_ptr<LocalAdsSdk::Shared> shared_;
    std::string unit_;
    Ref<GameObject> view_;
    bool visible_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// What interstitial and app-open house adverts share: one showing, a view with a
// countdown, events queued with this advert's token.
template <class Base>
class LocalFullScreenAd : public Base, public std::enable_shared_from_this<LocalFullScreenAd<Base>> {
public:
    // Instances must be made by make_shared, as LoadFullScreen does: Show and Raise call
    // weak_from_this, which gives an empty pointer for an object no shared_ptr owns.
    LocalFullScreenAd(std::weak_ptr<LocalAdsSdk::Shared> shared, std::string kind, HouseAd ad)
        : shared_(std::move(shared)), kind_(std::move(kind)), ad_(std::move(ad)) {}
    bool CanShowAd() const override {
        auto s = shared_.lock();
        // With the default caps, an interstitial shown at minute 0 makes this false for the next
        // one until minute 3, and an app-open advert is refused during the first 10 minutes of the
        // session.
        return s && !shown_ && !destroyed_ && s->houseAds() && DrawingEngine(s->screens) &&
               s->caps.Allows(capKind(), s->clock.Now());
    }
    void Show() override {
        trace::Emit("sdk", "ads." + kind_ + ".Show");
        auto s = shared_.lock();
        if (!s || destroyed_) return;
        Engine* e = DrawingEngine(s->screens);
        // The conditions of CanShowAd are tested again, since time, the switch or another advert's
        // showing may have changed the answer since the owner asked. A refusal is reported as a
        // failed event on a later frame, whereas a destroyed advert or a missing SDK ends silently
        // above.
        if (shown_ || !e || !s->houseAds() || !s->caps.Allows(capKind(), s->clock.Now())) {
            Raise([](Base& ad) {
                if (ad.OnAdFullScreenContentFailed) ad.OnAdFullScreenContentFailed(SdkError{"the advert cannot be shown"});
            });
            return;
        }
        // Never reset: an advert shows once, and the owner must load another for the next showing.
        shown_ = true;
        s->caps.Shown(capKind(), s->clock.Now());
        std::weak_ptr<LocalFullScreenAd> self = this->weak_from_this();
        // The view keeps these two callbacks, the first to close and the second for the call to
        // action. They hold the advert weakly, so the view does not keep it alive.
        GameObject* go = s->screens->BuildFullScreenAd(
            *e, ad_, LocalAdsSdk::kCountdownSeconds,
            [self] {
                if (auto ad = self.lock()) ad->Close();
            },
            [self] {
                if (auto ad = self.lock()) ad->Click();
            });
        e->DontDestroyOnLoad(go);
        view_ = Ref<GameObject>(go);
        // Queued before OnShown, so that the opened event goes in ahead of the impression an
        // app-open advert adds there.
        Raise([](Base& ad) { if (ad.OnAdFullScreenContentOpened) ad.OnAdFullScreenContentOpened(); });
        OnShown();
    }
    void Destroy() override {
        trace::Emit("sdk", "ads." + kind_ + ".Destroy");
        // The owner may still hold the advert after this, so the token alone would not stop events
        // already queued; Raise reads this flag at delivery and drops them. No closed event
        // follows.
        destroyed_ = true;
        DestroyView(view_);
    }

protected:
    virtual void OnShown() {}
    AdFrequencyCaps::Kind capKind() const {
        // Depends on the exact text LoadAppOpen passes; any other kind is counted under the
        // interstitial cap.
        return kind_ == "appOpen" ? AdFrequencyCaps::Kind::AppOpen : AdFrequencyCaps::Kind::Interstitial;
    }
    // Queued for a later frame; dropped if the advert is destroyed or gone by then.
    void Raise(std::function<void(Base&)> event) {
        auto s = shared_.lock();
        if (!s) return;
        std::weak_ptr<LocalFullScreenAd> self = this->weak_from_this();
        s->queue.Post(self, [self, event = std::move(event)] {
            auto ad = self.lock();
            if (ad && !ad->destroyed_) event(*ad);
        });
    }
    // The call to action: a click, then the advert closes.
    void Click() {
        if (!view_) return;
        trace::Emit("sdk", "ads." + kind_ + ".clicked");
        // Decided at compile time: InterstitialAd has no OnAdClicked field, so for it a click is
        // only traced before the advert closes.
        if constexpr (requires(Base& b) { b.OnAdClicked; })
            Raise([](Base& ad) { if (ad.OnAdClicked) ad.OnAdClicked(); });
        Close();
    }
    void Close() {
        // The view is cleared below, so a second call ends here and a showing gives at most one
        // closed event.
        if (!view_) return;
        trace::Emit("sdk", "ads." + kind_ + ".closed");
        DestroyView(view_);
        Raise([](Base& ad) { if (ad.OnAdFullScreenContentClosed) ad.OnAdFullScreenContentClosed(); });
    }
    std::weak_ptr<LocalAdsSdk::Shared> shared_;
    std::string kind_;
    HouseAd ad_;
    Ref<GameObject> view_;
    bool shown_ = false, destroyed_ = false;
};

class LocalInterstitial : public LocalFullScreenAd<InterstitialAd> {
public:
    using LocalFullScreenAd::LocalFullScreenAd;
    std::string ResponseInfo() const override { return "house advert for " + ad_.headline; }
};

class LocalAppOpen : public LocalFullScreenAd<AppOpenAd> {
public:
    using LocalFullScreenAd::LocalFullScreenAd;

protected:
    void OnShown() override {
        Raise([](AppOpenAd& ad) { if (ad.OnAdImpressionRecorded) ad.OnAdImpressionRecorded(); });
    }
};

}  // namespace

LocalAdsSdk::LocalAdsSdk(MainThreadQueue& queue, Store& store, LocalScreens* screens, const WallClock& clock,
                         AdFrequencyCaps::Settings caps)
    : shared_(std::make_shared<Shared>(queue, store, screens, this, clock, caps)), store_(store) {}

// Stops the notifier thread before the members it uses go away. The flag is set under the mutex so
// the thread cannot miss it between testing and sleeping. The join waits for a handler in
// progress; notifications still queued are not delivered. Both condition variables are woken,
// because WaitForNotifications may be sleeping on the other one.
LocalAdsSdk::~LocalAdsSdk() {
    {
        std::lock_guard lock(notifyMutex_);
        stopping_ = true;
    }
    notifyCv_.notify_all();
    idleCv_.notify_all();
    if (notifier_.joinable()) notifier_.join();
}

void LocalAdsSdk::Initialize(std::function<void()> done) {
    trace::Emit("sdk", "ads.Initialize");
    // Completes on a later frame like a real set-up; shared_ serves as the token here, as alive_
    // does for a banner.
    shared_->queue.Post(shared_, [done = std::move(done)] { if (done) done(); });
}

void LocalAdsSdk::SetRequestConfiguration(const std::vector<std::string>& testDeviceIds) {
    std::string line = "ads.SetRequestConfiguration";
    for (const auto& id : testDeviceIds) {
        line.push_back(' ');
        line.append(trace::Quote(id));
    }
    trace::Emit("sdk", line);
}

void LocalAdsSdk::SetiOSAppPauseOnBackground(bool pause) {
    trace::Emit("sdk", std::string("ads.SetiOSAppPauseOnBackground ") + (pause ? "True" : "False"));
}

std::shared_ptr<void> LocalAdsSdk::SubscribeAppStateChanged(AppStateHandler handler) {
    EnsureWatcher();
    return handlers_.Subscribe(std::move(handler));
}

void LocalAdsSdk::RunOnMainThread(std::function<void()> action) { shared_->queue.Post(shared_, std::move(action)); }

void LocalAdsSdk::EnsureWatcher() {
    // Without an engine the handler is still subscribed but no watcher is made; the next
    // subscription tries again.
    if (!Engine::HasCurrent()) return;
    Engine& e = Engine::Current();
    // The name is what keeps the watcher single across subscriptions, so it must match the one
    // given to CreateObject below.
    if (e.Find("House Ads")) return;
    GameObject* go = e.CreateObject("House Ads");
    e.DontDestroyOnLoad(go);
    go->AddComponent<AppStateWatcher>()->shared = shared_;
}

void LocalAdsSdk::NotifyAppState(AppState state) {
#ifdef TILEFALL_NO_THREADS
    // A build without threads hands the notification over on the calling thread;
    // the handlers defer their decision to the main thread all the same.
    handlers_.Raise(state);
    return;
#endif
    {
        std::lock_guard lock(notifyMutex_);
        notifications_.push_back(state);
        // Started by the first notification, and under the lock, so two callers cannot both start
        // a thread.
        if (!notifier_.joinable()) notifier_ = std::thread([this] { NotifierLoop(); });
    }
    notifyCv_.notify_one();
}

// Delivers notifications one at a time, in the order they were queued, on a thread that is not the
// main one, as the SDK interface warns handlers to expect.
void LocalAdsSdk::NotifierLoop() {
    for (;;) {
        AppState state;
        {
            std::unique_lock lock(notifyMutex_);
            notifyCv_.wait(lock, [this] { return stopping_ || !notifications_.empty(); });
            if (stopping_) return;
            state = notifications_.front();
            notifications_.pop_front();
            // Set under the same lock as the pop; otherwise WaitForNotifications could see an
            // empty queue while the last notification was still to be delivered.
            delivering_ = true;
        }
        // Called without notifyMutex_, so NotifyAppState can queue more meanwhile, even from
        // inside a handler.
        handlers_.Raise(state);
        {
            std::lock_guard lock(notifyMutex_);
            delivering_ = false;
        }
        idleCv_.notify_all();
    }
}

// Blocks until every queued notification has been handled, or the SDK is stopping. Must not be
// called from a handler on the notifier thread: delivering_ stays true until that handler returns.
void LocalAdsSdk::WaitForNotifications() {
    std::unique_lock lock(notifyMutex_);
    idleCv_.wait(lock, [this] { return stopping_ || (notifications_.empty() && !delivering_); });
}

bool LocalAdsSdk::houseAdsEnabled() const { return shared_->houseAds(); }

void LocalAdsSdk::ForceHouseAdsOff() { shared_->forcedOff = true; }

// Only the settings change; the session start and last showings stay. If an interstitial ran at
// minute 0 and its interval drops from 3 minutes to 1, the next is allowed at minute 2.
void LocalAdsSdk::SetFrequencyCaps(AdFrequencyCaps::Settings caps) { shared_->caps.Set(caps); }
AdFrequencyCaps::Settings LocalAdsSdk::frequencyCaps() const { return shared_->caps.settings(); }

void LocalAdsSdk::SetHouseAdsEnabled(bool on) {
    store_.SetInt(kHouseAdsOffKey, on ? 0 : 1);
    store_.Save();
    trace::Emit("sdk", std::string("ads.houseAds ") + (on ? "on" : "off"));
    // Banners on screen test the switch only in Apply, so they are hidden here directly. The list
    // also keeps references to destroyed views, hence the null test.
    if (!on)
        for (Ref<GameObject>& b : shared_->banners)
            if (GameObject* go = b.get()) go->SetActive(false);
}

// The size only goes into the trace, such as 320x50 for the default. Nothing is built until LoadAd
// completes.
std::unique_ptr<BannerView> LocalAdsSdk::CreateBanner(const std::string& adUnitId, AdSize size, AdPosition) {
    trace::Emit("sdk", "ads.CreateBanner " + trace::Quote(adUnitId) + " " + std::to_string(size.width) + "x" +
                           std::to_string(size.height) + " Bottom");
    return std::make_unique<LocalBanner>(shared_, adUnitId);
}

namespace {
// A full-screen house advert loads on a later frame, or fails when they are off.
template <class Ad, class Done>
void LoadFullScreen(const std::shared_ptr<LocalAdsSdk::Shared>& shared, const char* kind, Done done) {
    std::weak_ptr<LocalAdsSdk::Shared> weak = shared;
    shared->queue.Post(shared, [weak, kind, done = std::move(done)] {
        auto s = weak.lock();
        if (!s || !done) return;
        // The switch is tested at completion, so turning adverts off during a load makes it fail.
        // Frequency caps are not consulted here: an advert can load and still be refused by
        // CanShowAd.
        if (!s->houseAds()) return done(nullptr, SdkError{"house adverts are switched off"});
        done(std::make_shared<Ad>(s, kind, s->NextAd()), std::nullopt);
    });
}
}  // namespace

void LocalAdsSdk::LoadInterstitial(const std::string& adUnitId, const AdRequest&, InterstitialLoaded done) {
    trace::Emit("sdk", "ads.LoadInterstitial " + trace::Quote(adUnitId));
    LoadFullScreen<LocalInterstitial>(shared_, "interstitial", std::move(done));
}

void LocalAdsSdk::LoadAppOpen(const std::string& adUnitId, ScreenOrientation, const AdRequest&, AppOpenLoaded done) {
    trace::Emit("sdk", "ads.LoadAppOpen " + trace::Quote(adUnitId) + " Portrait");
    LoadFullScreen<LocalAppOpen>(shared_, "appOpen", std::move(done));
}

}  // namespace tf
