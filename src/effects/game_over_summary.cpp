// GameOverSummary: best score and "New best!" on the game-over popup.
#include "effects/game_over_summary.h"

#include <algorithm>

#include "game/main.h"
#include "game/services_access.h"

namespace tf {

void GameOverSummary::OnEnable() { Fill(); }

// The popup may be shown before this behaviour's first frame; filling again each
// frame while it is open costs nothing, since labels only change on a new text.
void GameOverSummary::Update() { Fill(); }

void GameOverSummary::Fill() {
    if (!main) return;
    std::string key = main->BestScoreKey();
    int stored = key.empty() ? 0 : Prefs().GetInt(key);
    int best = std::max(stored, main->score);
    if (bestText) bestText->SetText("BEST " + std::to_string(best));
    if (newBestGo) newBestGo->SetActive(IsNewBest(main->score, main->bestScore));
}

}  // namespace tf
