// The how-to-play guide of the title scene: its popup with three illustrated cards
// and the "?" button that opens it.
#pragma once
#include "platform/engine.h"

namespace tf::scenes {

// Builds the guide popup under canvas and the "?" button at helpButtonAt.
void BuildGuide(Engine& e, GameObject* canvas, Vec3 helpButtonAt);

}  // namespace tf::scenes
