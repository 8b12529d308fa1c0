// Scripted fakes of the three SDKs. Every call is written, in order, to one
// shared CallLog (safe from any thread), and a test sets every answer before
// the call: signed in or not; consent update and form errors and whether adverts
// may be requested; adverts that load, fail to load or fail to open. Load and
// consent completions arrive on a later frame through the main-thread queue, as
// the real SDKs' do; advert events are fired by the test (Close, Paid), and the
// app-state notification from whatever thread the test calls RaiseAppState on.
#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/app_state_subscribers.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/games_service.h"
#include "platform/sdk/main_thread_queue.h"

namespace tf::test {

// Records SDK calls as lines of text and answers them from public fields the test sets. Each fake
// holds references to one queue and one log, so both must be built before the fakes and outlive
// them. A load creates its advert at the call; a queued item then stores it in lastInterstitial or
// lastAppOpen and hands it to the caller, whose closed handler the test later fires through Close.
// Queued items carry alive_ as their owner: once a fake is destroyed the queue drops what it still
// had waiting, so a captured this is not used afterwards.
class CallLog {
public:
    void Add(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The calls that start with one of the prefixes, in order.
    std::vector<std::string> Only(std::initializer_list<std::string> prefixes) const {
        std::vector<std::string> out;
        // calls() copies the list under the lock and releases it before the loop starts. Only must
        // therefore not hold mutex_ itself, since one thread may not lock a std::mutex twice.
        for (const std::string& c : calls())
            for (const std::string& p : prefixes)
                if (c.rfind(p, 0) == 0) {
                    out.push_back(c);
                    // One match is enough: without the break, a call that starts with two of the
                    // prefixes would be listed twice.
                    break;
                }
        return out;
    }
    // Matches the start of the line, so a short prefix counts more: "ads.Load" takes in both
    // ads.LoadInterstitial and ads.LoadAppOpen.
    std::size_t Count(const std::string& prefix) const { return Only({prefix}).size(); }
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class FakeGames : public GamesService {
public:
    FakeGames(MainThreadQueue& queue, CallLog& log) : queue_(queue), log_(log) {}
    bool signedIn = true;  // the answer to IsAuthenticated
    // Goes only to the sign-in callback. It does not change signedIn, so a test that needs the two
    // to agree sets both.
    bool signInResult = true;
    void Activate() override { log_.Add("games.Activate"); }
    void Authenticate(std::function<void(bool)> done) override {
        log_.Add("games.Authenticate");
        // Taken at the call, so changing signInResult while the completion waits affects only the
        // next sign-in.
        const bool result = signInResult;
        queue_.Post(alive_, [done, result] { if (done) done(result); });
    }
    bool IsAuthenticated() const override {
        log_.Add("games.IsAuthenticated");
        return signedIn;
    }
    // The callback is ignored here and in ReportProgress: a report is logged, but its completion
    // never arrives.
    void ReportScore(std::int64_t score, const std::string& id, std::function<void(bool)>) override {
        log_.Add("games.ReportScore " + std::to_string(score) + " " + id);
    }
    void ReportProgress(const std::string& id, double percent, std::function<void(bool)>) override {
        // The cast cuts the fraction off: 100.0 is logged as 100, and 99.9 as 99.
        log_.Add("games.ReportProgress " + id + " " + std::to_string(static_cast<int>(percent)));
    }
    void ShowAchievementsUI() override { log_.Add("games.ShowAchievementsUI"); }
    void ShowLeaderboardUI() override { log_.Add("games.ShowLeaderboardUI"); }

private:
    MainThreadQueue& queue_;
    CallLog& log_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class FakeConsent : public ConsentSdk {
public:
    FakeConsent(MainThreadQueue& queue, CallLog& log) : queue_(queue), log_(log) {}
    MaybeError updateError, formError;
    bool canRequestAds = true;
    void Update(std::function<void(MaybeError)> done) override {
        log_.Add("consent.Update");
        // updateError is read when the item runs, not when Update is called, so a test can still
        // change the answer in between. formError works the same way, unlike the sign-in result
        // above.
        queue_.Post(alive_, [this, done] { done(updateError); });
    }
    void LoadAndShowConsentFormIfRequired(std::function<void(MaybeError)> done) override {
        log_.Add("consent.LoadAndShowConsentFormIfRequired");
        queue_.Post(alive_, [this, done] { done(formError); });
    }
    bool CanRequestAds() const override {
        log_.Add("consent.CanRequestAds");
        return canRequestAds;
    }

private:
    MainThreadQueue& queue_;
    CallLog& log_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Keeps no state, so a Show before LoadAd or after Destroy is simply logged; a test checks the
// order from the log.
class FakeBanner : public BannerView {
public:
    explicit FakeBanner(CallLog& log) : log_(log) {}
    void LoadAd(const AdRequest&) override { log_.Add("banner.LoadAd"); }
    void Show() override { log_.Add("banner.Show"); }
    void Hide() override { log_.Add("banner.Hide"); }
    void Destroy() override { log_.Add("banner.Destroy"); }

private:
    CallLog& log_;
};

// An answer to a load: an advert, an error, or neither.
enum class Load { Ad, Error, Nothing };

class FakeInterstitial : public InterstitialAd {
public:
    explicit FakeInterstitial(CallLog& log) : log_(log) {}
    bool canShow = true;
    bool failsToOpen = false;
    bool CanShowAd() const override {
        log_.Add("interstitial.CanShowAd");
        return canShow;
    }
    // The event runs inside this call, so handlers must be set before it. canShow is not consulted
    // here: asking CanShowAd first is up to the caller.
    void Show() override {
        log_.Add("interstitial.Show");
        if (failsToOpen) {
            if (OnAdFullScreenContentFailed) OnAdFullScreenContentFailed(SdkError{"no fill"});
        } else if (OnAdFullScreenContentOpened) {
            OnAdFullScreenContentOpened();
        }
    }
    void Destroy() override { log_.Add("interstitial.Destroy"); }
    std::string ResponseInfo() const override { return "fake response"; }
    // Raises the closed event on each call, even for an advert that was never shown, and writes no
    // line. A test that must not close twice keeps its own account of what is open.
    void Close() {
        if (OnAdFullScreenContentClosed) OnAdFullScreenContentClosed();
    }

private:
    CallLog& log_;
};

class FakeAppOpen : public AppOpenAd {
public:
    explicit FakeAppOpen(CallLog& log) : log_(log) {}
    bool canShow = true;
    bool CanShowAd() const override {
        log_.Add("appOpen.CanShowAd");
        return canShow;
    }
    void Show() override {
        log_.Add("appOpen.Show");
        if (OnAdFullScreenContentOpened) OnAdFullScreenContentOpened();
    }
    void Destroy() override { log_.Add("appOpen.Destroy"); }
    void Close() {
        if (OnAdFullScreenContentClosed) OnAdFullScreenContentClosed();
    }

private:
    CallLog& log_;
};

class FakeAds : public AdsSdk {
public:
    FakeAds(MainThreadQueue& queue, CallLog& log) : queue_(queue), log_(log) {}
    Load interstitialLoad = Load::Ad;
    Load appOpenLoad = Load::Ad;
    bool interstitialFailsToOpen = false;
    // The last advert delivered: null until a first load succeeds, and unchanged by a load that
    // fails. Sharing ownership lets a test call Close on an advert its user has already let go.
    std::shared_ptr<FakeInterstitial> lastInterstitial;
    std::shared_ptr<FakeAppOpen> lastAppOpen;

    void Initialize(std::function<void()> done) override {
        log_.Add("ads.Initialize");
        queue_.Post(alive_, done);
    }
    void SetRequestConfiguration(const std::vector<std::string>& ids) override {
        // The ids follow on one line: for "a" and "b" the log gets "ads.SetRequestConfiguration a
        // b".
        std::string line = "ads.SetRequestConfiguration";
        for (const auto& id : ids) line += " " + id;
        log_.Add(line);
    }
    void SetiOSAppPauseOnBackground(bool pause) override {
        log_.Add(std::string("ads.SetiOSAppPauseOnBackground ") + (pause ? "true" : "false"));
    }
    std::shared_ptr<void> SubscribeAppStateChanged(AppStateHandler handler) override {
        log_.Add("ads.SubscribeAppStateChanged");
        return handlers_.Subscribe(std::move(handler));
    }
    void RunOnMainThread(std::function<void()> action) override {
        log_.Add("ads.RunOnMainThread");
        // Queued even when the caller is already on the main thread, so the action never runs
        // inside this call.
        queue_.Post(alive_, std::move(action));
    }
    std::unique_ptr<BannerView> CreateBanner(const std::string& unit, AdSize size, AdPosition) override {
        log_.Add("ads.CreateBanner " + unit + " " + std::to_string(size.width) + "x" + std::to_string(size.height) + " Bottom");
        return std::make_unique<FakeBanner>(log_);
    }
    void LoadInterstitial(const std::string& unit, const AdRequest&, InterstitialLoaded done) override {
        log_.Add("ads.LoadInterstitial " + unit);
        const Load answer = interstitialLoad;
        std::shared_ptr<FakeInterstitial> ad;
        if (answer == Load::Ad) {
            ad = std::make_shared<FakeInterstitial>(log_);
            // Copied when the load is asked for: changing the flag later reaches only adverts
            // loaded after that, while one already delivered is changed through its own
            // failsToOpen.
            ad->failsToOpen = interstitialFailsToOpen;
        }
        queue_.Post(alive_, [this, ad, answer, done] {
            // Stored before done runs, so the callback and whatever it triggers already find the
            // new advert here.
            if (ad) lastInterstitial = ad;
            // Ad gives an advert and no error, Error gives null and "no fill", and Nothing gives
            // null without an error, which a caller testing only the error would miss.
            done(ad, answer == Load::Error ? MaybeError(SdkError{"no fill"}) : std::nullopt);
        });
    }
    void LoadAppOpen(const std::string& unit, ScreenOrientation, const AdRequest&, AppOpenLoaded done) override {
        log_.Add("ads.LoadAppOpen " + unit + " Portrait");
        const Load answer = appOpenLoad;
        auto ad = answer == Load::Ad ? std::make_shared<FakeAppOpen>(log_) : nullptr;
        queue_.Post(alive_, [this, ad, answer, done] {
            if (ad) lastAppOpen = ad;
            done(ad, answer == Load::Error ? MaybeError(SdkError{"no fill"}) : std::nullopt);
        });
    }

    // The app-state notification, delivered on the calling thread.
    void RaiseAppState(AppState state) { handlers_.Raise(state); }
    std::size_t subscribers() const { return handlers_.size(); }

private:
    MainThreadQueue& queue_;
    CallLog& log_;
    AppStateSubscribers handlers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tf::test
