// The mobile advertising SDK as the advertising controller uses it: set-up, the
// app-state notification, a hand-over to the main thread, and banner,
// interstitial and app-open adverts with their events.
//
// Threads: the app-state notification may arrive on any thread; everything else
// (load completions, advert events, RunOnMainThread actions) arrives on the main
// thread at a later frame. An advert's event handlers are plain fields its owner
// sets; the SDK never calls one after the advert is destroyed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/sdk_types.h"

namespace tf {

struct AdRequest {};  // a plain request: the game adds no extras

struct AdSize {
    int width = 320, height = 50;  // the standard banner
};
enum class AdPosition { Bottom };
enum class ScreenOrientation { Portrait };

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;  // empty when there is none
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const SdkError&)> OnAdFullScreenContentFailed;
};

class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void(const SdkError&)> OnAdFullScreenContentFailed;
    std::function<void(const std::string& currencyCode, std::int64_t valueMicros)> OnAdPaid;
};

class AdsSdk {
public:
    using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd>, MaybeError)>;
    using AppOpenLoaded = std::function<void(std::shared_ptr<AppOpenAd>, MaybeError)>;
    using AppStateHandler = std::function<void(AppState)>;

    virtual ~AdsSdk() = default;
    virtual void Initialize(std::function<void()> done) = 0;  // its status is not read
    virtual void SetRequestConfiguration(const std::vector<std::string>& testDeviceIds) = 0;
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;  // pause the app under a full-screen advert
    // The handler may be called on any thread while the returned subscription is
    // held; releasing it waits for a call in progress, and is safe after the SDK is gone.
    virtual std::shared_ptr<void> SubscribeAppStateChanged(AppStateHandler handler) = 0;
    virtual void RunOnMainThread(std::function<void()> action) = 0;  // any thread; runs at a later frame

    virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded done) = 0;
    virtual void LoadAppOpen(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                             AppOpenLoaded done) = 0;
};

}  // namespace tf
