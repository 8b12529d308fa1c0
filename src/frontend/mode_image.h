// ModeImage: the icon of the current mode in the game scene's score line.
#pragma once
#include "rules/game_mode.h"
#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

class ModeImage : public Behaviour {
public:
    Sprite targetSprite, timeSprite, moveSprite;  // scene-configured
    void setModeImage(GameMode mode);
};

}  // namespace tf
