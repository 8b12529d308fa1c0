// ModeSelect: the title screen's four mode buttons. The pressed button shows its
// selected face and every other its unselected one; the description line and the
// title controller's mode follow the pressed button. Classic is selected at the
// start of every visit.
#pragma once
#include <string>
#include <vector>

#include "rules/game_mode.h"
#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

class ModeSelect : public Behaviour {
public:
    // Scene-configured: buttons in the order Classic, Timed, Move, OneStage, each with
    // an Image; one selected and one unselected face per button.
    std::vector<GameObject*> modeButtons;
    std::vector<Sprite> selectedSprite;
    std::vector<Sprite> unselectedSprite;
    TextLabel* modeText = nullptr;

    // The mode and description line of the button at `index` (any index past the
    // last button means Classic).
    struct ModeEntry {
        GameMode mode;
        const char* description;
    };
    static ModeEntry EntryFor(int index);

    void Start() override;
    void OnModeButtonClicked(GameObject* sender);
    void selectModeButton(GameObject* button);
};

}  // namespace tf
