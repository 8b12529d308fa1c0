// Hint: the hint button and the H key of Classic and OneStage. Asking searches the
// board for the solver's next move away from the frame loop; when the move comes
// back for the board still on screen, a soft outline rings that group and the game
// is marked assisted (Main::assisted): its result is then no best score and is
// never sent to a leaderboard. The outline goes as soon as the board changes.
//
// A result is dropped when the board changed since it was asked for (Main's board
// generation moved on) or when this hint is gone (a liveness token the hand-over
// holds only weakly). Traced as `hint`: asked, shown, none, dropped.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/hint_worker.h"
#include "platform/core/behaviour.h"
#include "platform/render/sprite.h"
#include "rules/board.h"
#include "rules/game_mode.h"

namespace tf {

class Main;

class Hint : public Behaviour {
public:
    Main* main = nullptr;
    GameObject* button = nullptr;  // shown only in the modes that offer a hint

    // The button's and the H key's action: starts a search unless one is running or
    // the board takes no tap now.
    void Ask();
    bool pending() const { return pending_; }
    // The outlined group (empty when none shows), cells as (x, y).
    const std::vector<Index>& shown() const { return shownCells_; }
    static bool Offered(GameMode mode) { return mode == GameMode::Classic || mode == GameMode::OneStage; }

    void Start() override;
    void Update() override;
    // The H key wakes the loop, the search's result is posted, the board's changes
    // come with frames of their own.
    double SecondsUntilUpdateNeeded() const override { return kNothingDue; }
    void OnDestroy() override;
    // The outline of a hinted cell: a light ring inside a dark band.
    static Sprite LightRing();
    static Sprite DarkBand();

private:
    void Deliver(std::uint64_t generation, const SolverMove& move);
    void Show(const std::vector<Index>& cells);
    void Hide();
    bool BoardTakesTaps() const;

    std::unique_ptr<HintWorker> worker_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool pending_ = false;
    std::uint64_t shownGeneration_ = 0;
    std::vector<Index> shownCells_;
    std::vector<Ref<GameObject>> outline_;
};

}  // namespace tf
