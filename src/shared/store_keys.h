// Every store key of the game, under the names the game code uses for them. Shared
// by the title and the game scene, so the title needs nothing of the game scene.
// The texts are the save file's: changing one loses what players have stored.
#pragma once

namespace tf {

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
