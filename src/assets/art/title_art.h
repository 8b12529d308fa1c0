// Pictures of the title screen: the mode buttons' two faces and the sound switch's
// two faces. Each face has its own sprite name, so a trace can tell them apart.
#pragma once
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace tf::art {

// A mode button's face, centred pivot. Selected: the full colour with a thick white
// rim and a ticked badge at the top right; unselected: a dimmed face with a thin rim
// and an empty ring where the badge goes, so the choice reads without colour.
Sprite ModeButtonFace(float width, float height, Color face, bool selected);
// The sound switch, a rounded square like the buttons beside it: a speaker with waves (sound on) or struck through (off).
Sprite SoundSwitchFace(bool soundOn, float size, Color fill);

}  // namespace tf::art
