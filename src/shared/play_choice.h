// What the title hands the game scene: the play mode and whether to continue a
// saved Classic run. Kept apart from the game so that the title and the popup
// presenters need nothing of the game scene.
#pragma once
#include "rules/game_mode.h"

namespace tf {

// The choice made on the title, alive for the whole process (Main reads it as its
// own gameMode and continueMode).
struct PlayChoice {
    static inline GameMode gameMode = GameMode::Classic;
    static inline bool continueMode = false;
};

}  // namespace tf
