// The player's display options, kept in the persistent store under keys of their
// own (none of them is a score or progress key): shapes on blocks for colour-blind
// play, reduced motion, and whether the how-to-play guide has been shown. Values are
// 0 or 1; a missing key reads as off / not shown.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "shared/store_keys.h"

namespace tf {

struct PlayOptions {
    static constexpr const char* kShapesKey = PrefKeys::Pref_Key_ShapesOnBlocks;
    static constexpr const char* kReducedMotionKey = PrefKeys::Pref_Key_ReducedMotion;
    static constexpr const char* kGuideShownKey = PrefKeys::Pref_Key_GuideShown;

    static bool Get(const char* key);
    // Writes and saves at once, so the choice survives a crash or a kill.
    static void Set(const char* key, bool on);

    static bool shapesOnBlocks() { return Get(kShapesKey); }
    static bool reducedMotion() { return Get(kReducedMotionKey); }
};

// On the settings popup: the "Shapes checkbox" and "Motion checkbox" toggles read
// their options when the popup opens and write them when the player switches them.
// The game scene reads them when it is built, so a change shows from the next game.
class PlayOptionsPop : public Cloneable<PlayOptionsPop, Behaviour> {
public:
    void Start() override;
};

}  // namespace tf
