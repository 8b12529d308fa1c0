// An engine with scripted advert and consent SDKs and an AdManager on its
// "AdManager" object, the way the title creates it; the queue is pumped at the
// end of every frame, as the programs do.
#pragma once
#include <chrono>
#include <functional>

#include "game/trace_log.h"
#include "platform/engine.h"
#include "platform/time/wall_clock.h"
#include "services/ad_manager.h"
#include "services/fake_sdks.h"

namespace tf::test {

struct AdsFixture {
    MainThreadQueue queue;
    CallLog log;
    FakeConsent consent{queue, log};
    FakeAds ads{queue, log};
    ManualWallClock clock{std::chrono::system_clock::from_time_t(1781265600)};
    Engine engine;
    Recorder rec{engine};
    AdManager* manager = nullptr;

    // `script` sets the fakes' answers before the controller is created.
    explicit AdsFixture(const std::function<void(AdsFixture&)>& script = {}) {
        if (script) script(*this);
        engine.services.ads = &ads;
        engine.services.consent = &consent;
        engine.services.wallClock = &clock;
        engine.onFrameEnd = [this] { queue.RunReady(); };
        manager = AdManager::CreateIfMissing(engine);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Frames until the consent flow and the three first loads have all reported back.
    void Settle() { Frames(12); }
};

}  // namespace tf::test
