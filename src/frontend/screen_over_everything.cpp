#include "frontend/screen_over_everything.h"

#include "platform/engine.h"
#include "platform/render/components.h"

namespace tf {

GameObject* ScreenOverEverything(Engine& engine) {
    // Such a screen covers the middle of the screen with a blocker on the top layer.
    GameObject* hit = engine.PressTarget({engine.screenWidth() / 2.0f, engine.screenHeight() / 2.0f});
    if (!hit) return nullptr;
    auto* graphic = hit->GetComponent<Graphic>();
    if (!graphic || graphic->sortingLayer != "Top") return nullptr;
    while (hit->parent()) hit = hit->parent();
    return hit;
}

}  // namespace tf
