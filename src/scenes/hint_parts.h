// The game scene's hint: its button beside the pause button, the controller that
// answers it, and the "ASSISTED" line of the game-over popup.
#pragma once
#include "platform/engine.h"

namespace tf {
class Main;
}

namespace tf::scenes {

void BuildHintParts(Engine& e, GameObject* canvas, GameObject* gameOverPop, Main* main);

}  // namespace tf::scenes
