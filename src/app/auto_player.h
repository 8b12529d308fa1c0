// AutoPlayer: plays the game scene by itself, for demos and long soak runs. Every
// `thinkSeconds` it selects the biggest group on the board and pops it (a group of
// one when nothing else is left, which ends a board), and restarts from the
// game-over popup. It uses only what a player could: it taps cells and buttons
// through the engine's input (a press one frame, the release the next), so what
// covers them takes the tap as it would take a finger's.
#pragma once
#include <optional>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace tf {

class AutoPlayer : public Behaviour {
public:
    float thinkSeconds = 0.45f;
    int gamesStarted = 0;
    void Update() override;

private:
    void Tap(Vec2 screen);
    bool TapObject(GameObject* go);  // false when it is not there to be tapped
    bool TapCell(int x, int y);
    double nextMove_ = 0;
    bool selected_ = false;
    std::optional<Vec2> releaseAt_;  // a tap pressed last frame, released this one
};

// Adds an AutoPlayer to the loaded scene (and to every game scene loaded later).
AutoPlayer* EnableAutoPlay(class Engine& engine);

}  // namespace tf
