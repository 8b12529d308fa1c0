// Immediate-mode overlay: calls made inside OnGUI become overlay items of the frame.
#include "platform/render/gui.h"

#include "platform/engine.h"

namespace tf::GUI {

Color& color() { return Engine::Current().overlayColor; }
int& depth() { return Engine::Current().overlayDepth; }

void DrawTexture(Rect screen, const Sprite& texture) {
    Engine& e = Engine::Current();
    e.overlayItems().push_back({screen, texture, e.overlayColor, e.overlayDepth});
}

}  // namespace tf::GUI
