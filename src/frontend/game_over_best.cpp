// GameOverBest: the best line and the "New best!" ribbon of the game-over popup.
#include "frontend/game_over_best.h"

#include <algorithm>
#include <string>

namespace tf {

void GameOverBest::OnEnable() { Fill(); }

// The popup may be shown before this behaviour's first frame; filling again each
// frame while it is open costs nothing, since labels only change on a new text.
void GameOverBest::Update() { Fill(); }

void GameOverBest::Fill() {
    if (!finalScore || !bestAtStart || !storedBest) return;
    const int score = finalScore();
    const bool counts = !(assisted && assisted());
    if (bestText) bestText->SetText("BEST " + std::to_string(counts ? std::max(storedBest(), score) : storedBest()));
    if (newBestGo) newBestGo->SetActive(counts && IsNewBest(score, bestAtStart()));
}

}  // namespace tf
