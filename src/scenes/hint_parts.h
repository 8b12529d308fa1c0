// The game scene's hint: its button beside the pause button, the controller that
// answers it, and the "ASSISTED" line of the game-over popup.
#pragma once
#include "platform/engine.h"

namespace tf {
class Main;
}

namespace tf::scenes {

// face: the fill of the corner buttons beside it.
void BuildHintParts(Engine& e, GameObject* canvas, GameObject* gameOverPop, Main* main, Color face);

}  // namespace tf::scenes
