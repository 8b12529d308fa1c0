// AutoPlayer: plays the game scene by itself, for demos and long soak runs. Every
// `thinkSeconds` it selects the biggest group on the board and pops it (a group of
// one when nothing else is left, which ends a board), and restarts from the
// game-over popup. It uses only what a player could: taps on cells and buttons.
#pragma once
#include "platform/core/behaviour.h"

namespace tf {

class AutoPlayer : public Behaviour {
public:
    float thinkSeconds = 0.45f;
    int gamesStarted = 0;
    void Update() override;

private:
    double nextMove_ = 0;
    bool selected_ = false;
};

// Adds an AutoPlayer to the loaded scene (and to every game scene loaded later).
AutoPlayer* EnableAutoPlay(class Engine& engine);

}  // namespace tf
