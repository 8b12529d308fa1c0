// GameOverBest: the game-over popup's best line ("BEST N") and, when this game set a
// new best, its "New best!" ribbon in the gold of the celebration. It fills them whenever the popup is shown, from the stored best (just
// recorded) and from the best the game started with; the scene wires the reads.
#pragma once
#include <functional>

#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

class GameOverBest : public Cloneable<GameOverBest, Behaviour> {
public:
    std::function<int()> finalScore, bestAtStart, storedBest;  // scene-configured
    // Optional: whether a hint was used; an assisted game's score is no best.
    std::function<bool()> assisted;
    TextLabel* bestText = nullptr;   // "Best Score" label of the popup
    GameObject* newBestGo = nullptr;  // "New Best" ribbon, hidden unless earned

    void OnEnable() override;
    void Update() override;
    // Follows the score and the best, which change only in frames of their own.
    double SecondsUntilUpdateNeeded() const override { return kNothingDue; }
    // Whether a final score counts as a new best against the best at the game's start.
    static bool IsNewBest(int score, int bestAtStart) { return score > 0 && score > bestAtStart; }

private:
    void Fill();
};

}  // namespace tf
