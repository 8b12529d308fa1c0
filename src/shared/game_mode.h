// What the title hands the game scene: the play mode, whether to continue a saved
// Classic run, and the store keys both scenes read and write. Kept apart from the
// game so that the title and the popup presenters need nothing of the game scene.
#pragma once
#include "rules/game_mode.h"

namespace tf {

// The choice made on the title, alive for the whole process (Main reads it as its
// own gameMode and continueMode).
struct PlayChoice {
    static inline GameMode gameMode = GameMode::Classic;
    static inline bool continueMode = false;
};

// Every store key of the game, under the names the game code uses for them.
struct PrefKeys {
    static constexpr const char* Pref_Key_BestScore_Classic = "bestScore_classic";
    static constexpr const char* Pref_Key_BestScore_Timed = "bestScore_timed";
    static constexpr const char* Pref_Key_BestScore_Moves = "bestScore_moves";
    static constexpr const char* Pref_Key_BestScore_1Stage = "bestScore_1stage";
    static constexpr const char* Pref_Key_Classic_LastStage = "classic_lastStage";
    static constexpr const char* Pref_Key_Classic_LastScore = "classic_lastScore";
    static constexpr const char* Pref_Key_ClassicData = "ClassicGameData";
    // Set while a Classic run that used a hint can still be continued.
    static constexpr const char* Pref_Key_Classic_Assisted = "classic_assisted";
    // The player's display options and the guide's first showing (0 or 1).
    static constexpr const char* Pref_Key_ShapesOnBlocks = "option_shapesOnBlocks";
    static constexpr const char* Pref_Key_ReducedMotion = "option_reducedMotion";
    static constexpr const char* Pref_Key_GuideShown = "guide_shown";
};

}  // namespace tf
