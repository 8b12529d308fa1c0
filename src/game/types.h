// Value types of the game scene: a board cell and the play mode (both the rules')
// and a screen touch.
#pragma once
#include <cstdint>

#include "rules/cell_index.h"
#include "rules/game_mode.h"

namespace tf {

// A screen position in pixels, as the engine's input reports it.
struct Finger {
    float x = 0;
    float y = 0;
};

}  // namespace tf
