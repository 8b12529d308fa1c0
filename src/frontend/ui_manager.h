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
    // The back key, or a tap beside the popup: dismisses the popup if one is shown.
    // True when a popup was shown (also one already on its way out), so the key
    // goes no further.
    bool CloseForBack();

private:
    bool dismissing_ = false;
    static inline Ref<UIManager> ui_instance;
};

}  // namespace tf
