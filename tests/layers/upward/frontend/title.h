// A title that reaches up into the game scene.
#include "game/main.h"
