// The two scenes as a scene editor would hold them: objects, names, templates,
// layout and wiring. Scene 0 is the title scene, scene 1 the game scene.
#pragma once
#include "platform/engine.h"

namespace tf::scenes {

inline constexpr int kTitleScene = 0;
inline constexpr int kGameScene = 1;

void BuildGameScene(Engine& engine);
void BuildTitleScene(Engine& engine);
void RegisterScenes(Engine& engine);

}  // namespace tf::scenes
