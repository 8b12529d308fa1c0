// What the desktop SDKs draw, built by the program in the game's own style (the
// SDKs know no art). Every Build call creates scene objects in the given engine
// and returns the root; the SDK keeps a handle to it and destroys it to close it.
// Buttons call the actions handed in; an action may run after the SDK is gone,
// so the SDKs hand in actions that check their liveness token.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tf {

class Engine;
class GameObject;

struct LeaderboardView {
    struct Entry {
        std::int64_t score = 0;
        std::string date;  // "2026-12-24"
    };
    std::string title;
    std::vector<Entry> entries;  // best first
};

struct AchievementView {
    std::string title, description;
    bool unlocked = false;
    std::string date;  // of the unlock; empty while locked
};

// A house advert: one of the game's own modes, promoted.
struct HouseAd {
    int mode = 1;  // 1 Classic, 2 Timed, 3 Moves, 4 One stage
    std::string headline, pitch;
};

class LocalScreens {
public:
    virtual ~LocalScreens() = default;
    // Shown like the game's popups; closed by their button, a tap beside them or the back key.
    virtual GameObject* BuildLeaderboards(Engine& e, const std::vector<LeaderboardView>& boards) = 0;
    virtual GameObject* BuildAchievements(Engine& e, const std::vector<AchievementView>& achievements) = 0;
    // Above everything; only an answer closes it.
    virtual GameObject* BuildConsentForm(Engine& e, std::function<void(bool consent)> answer) = 0;
    // 320 x 50 screen pixels at the bottom of the screen; built hidden.
    virtual GameObject* BuildBanner(Engine& e, const HouseAd& ad) = 0;
    // The whole screen, with a close button that works once the countdown has run out,
    // and a call to action that works at once: `clicked` closes the advert (as a
    // click on a network's advert does), then the screen takes the player to the mode.
    virtual GameObject* BuildFullScreenAd(Engine& e, const HouseAd& ad, float countdownSeconds,
                                          std::function<void()> close, std::function<void()> clicked) = 0;
};

}  // namespace tf
