// Value types of the game scene: a board cell and a screen touch (the play mode is
// shared with the title).
#pragma once
#include <cstdint>

#include "rules/cell_index.h"
#include "shared/game_mode.h"

namespace tf {

// A screen position in pixels, as the engine's input reports it.
struct Finger {
    float x = 0;
    float y = 0;
};

}  // namespace tf
