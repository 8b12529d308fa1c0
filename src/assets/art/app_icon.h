// The game's icon: four glossy blocks on the night-blue tile, drawn at any pixel
// size (the window icon, and the 16 ... 512 px pictures of the desktop entry).
#pragma once
#include "platform/render/sprite.h"

namespace tf::art {

// A square picture of pixels x pixels (1 world unit per pixel), not cached.
Sprite AppIcon(int pixels);

}  // namespace tf::art
