// Main: saved data and best scores in the persistent store.
#include "game/main.h"

#include <algorithm>

#include "platform/service_locator.h"
#include "platform/core/log.h"

namespace tf {

// A mode outside the four cases yields an empty key, which loadBestScore and recordScore both test
// for before using the store.
std::string Main::BestScoreKey() const {
    switch (gameMode) {
        case GameMode::Classic: return Pref_Key_BestScore_Classic;
        case GameMode::Timed: return Pref_Key_BestScore_Timed;
        case GameMode::Move: return Pref_Key_BestScore_Moves;
        case GameMode::OneStage: return Pref_Key_BestScore_1Stage;
    }
    return {};
}

// With no stored best for the mode, the label shows 0.
void Main::loadBestScore() {
    std::string key = BestScoreKey();
    bestScore = !key.empty() && Prefs().HasKey(key) ? Prefs().GetInt(key) : 0;
    bestText->SetText(std::to_string(bestScore));
}

void Main::saveCurrentState() {
    Prefs().Save();
    if (gameMode == GameMode::Classic && !_gameOver && !watching) saveClassicData();
}

void Main::saveClassicData() { log::Info("saveClassicData"); }

bool Main::isExistClassicData() const { return Prefs().HasKey(Pref_Key_ClassicData); }

// The last stage and score stay in the store; loadStartGameState reads them only when a run is
// continued.
void Main::clearClassicData() {
    if (isExistClassicData()) Prefs().DeleteKey(Pref_Key_ClassicData);
    if (Prefs().HasKey(Pref_Key_Classic_Assisted)) Prefs().DeleteKey(Pref_Key_Classic_Assisted);
}

void Main::loadStartGameState() {
    Store& prefs = Prefs();
    if (gameMode == GameMode::Classic && continueMode) {
        // Read into their ranges: an edited or damaged save never starts a run whose
        // score or stage later arithmetic could overflow.
        score = std::clamp(prefs.GetInt(Pref_Key_Classic_LastScore), 0, kLargestStoredRunScore);
        currentStage = prefs.HasKey(Pref_Key_Classic_LastStage)
                           ? std::clamp(prefs.GetInt(Pref_Key_Classic_LastStage), 1, kLargestStoredStage)
                           : 1;
    } else if (gameMode == GameMode::Classic) {
        score = 0;
        currentStage = 1;
    } else {
        score = 0;
    }
}

void Main::MarkAssisted() {
    if (assisted) return;
    assisted = true;
    session_.MarkAssisted();
    if (gameMode != GameMode::Classic) return;
    Prefs().SetInt(Pref_Key_Classic_Assisted, 1);
    Prefs().Save();
}

// The mark belongs to one run: continuing restores it, while a new run starts unmarked and deletes
// a leftover, which would otherwise be read when the new run is continued.
void Main::LoadClassicAssisted(bool continuing) {
    Store& prefs = Prefs();
    const bool stored = prefs.HasKey(Pref_Key_Classic_Assisted);
    assisted = continuing && stored && prefs.GetInt(Pref_Key_Classic_Assisted) != 0;
    if (!continuing && stored) prefs.DeleteKey(Pref_Key_Classic_Assisted);
}

void Main::recordScore() { recordScore(GameResult()); }

// The best score also takes a game left half-way (its score so far); like every
// record it takes only a game that counts.
void Main::recordScore(const Result& result) {
    if (result.watching) return;
    std::string key = BestScoreKey();
    if (key.empty()) return;
    if (!result.Counts()) {
        log::Info("Assisted game: the score is not a best score");
        return;
    }
    std::int32_t old = Prefs().GetInt(key);
    if (result.score > old) {
        Prefs().SetInt(key, result.score);
        Prefs().Save();
        log::Info("[New Score] : " + std::to_string(old) + " -> " + std::to_string(result.score));
    }
}

}  // namespace tf
