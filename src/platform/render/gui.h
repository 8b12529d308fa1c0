// Immediate-mode overlay drawing, valid inside Behaviour::OnGUI. Lower depth is
// drawn on top. Rectangles are screen pixels with the origin at the top-left.
#pragma once
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace tf::GUI {

Color& color();  // the current overlay drawing colour
int& depth();    // the current overlay drawing depth
void DrawTexture(Rect screen, const Sprite& texture);

}  // namespace tf::GUI
