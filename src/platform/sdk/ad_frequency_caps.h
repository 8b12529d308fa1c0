// How often the desktop's house adverts may fill the screen, as an advert network
// caps them: an app-open advert at most once per interval and never early in a
// session, an interstitial at most once per its own interval. Asked before a
// showing; told of each one that happened. Off, it allows everything.
#pragma once
#include <chrono>

#include "platform/time/wall_clock.h"

namespace tf {

class AdFrequencyCaps {
public:
    using Seconds = std::chrono::seconds;
    struct Settings {
        bool on = true;
        Seconds appOpenEvery = std::chrono::minutes(30);
        Seconds appOpenNotBefore = std::chrono::minutes(10);  // after the session's start
        Seconds interstitialEvery = std::chrono::minutes(3);
    };
    enum class Kind { AppOpen, Interstitial };

    AdFrequencyCaps(Settings settings, WallClock::time_point sessionStart)
        : settings_(settings), sessionStart_(sessionStart) {}

    bool Allows(Kind kind, WallClock::time_point now) const {
        if (!settings_.on) return true;
        if (kind == Kind::AppOpen) {
            if (now < sessionStart_ + settings_.appOpenNotBefore) return false;
            return !appOpen_.seen || now >= appOpen_.last + settings_.appOpenEvery;
        }
        return !interstitial_.seen || now >= interstitial_.last + settings_.interstitialEvery;
    }
    void Shown(Kind kind, WallClock::time_point now) { (kind == Kind::AppOpen ? appOpen_ : interstitial_) = {true, now}; }
    const Settings& settings() const { return settings_; }
    void Set(Settings settings) { settings_ = settings; }

private:
    Settings settings_;
    WallClock::time_point sessionStart_;
    struct LastShown {
        bool seen = false;
        WallClock::time_point last{};
    } appOpen_, interstitial_;
};

}  // namespace tf
