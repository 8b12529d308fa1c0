// UIManager: the second popup presenter, for the settings popup. It grows a popup
// from a tenth of its size and, on dismissal, shrinks it and destroys it.
#pragma once
#include "platform/core/behaviour.h"

namespace tf {

class UIManager : public Behaviour {
public:
    static UIManager* instance();  // found in the loaded scene on first use
    GameObject* popup_dimming = nullptr;  // scene-configured
    Ref<GameObject> currentPop;
    bool popupShown = false;

    UIManager();
    void Popup(GameObject* pop);
    void Popoff();
    Routine DismissPop(float delay);

private:
    static inline Ref<UIManager> ui_instance;
};

}  // namespace tf
