// PopupManager: shows and closes the scene's popups one at a time, over a dimming
// layer and a full-screen invisible button that lets a tap beside the popup close
// it. Animations run on unscaled time, so they play while game time is stopped.
// States: idle, showing, closing (isPopuped() stays true until the shrink ends).
#pragma once
#include "platform/core/behaviour.h"

namespace tf {

class PopupManager : public Behaviour {
public:
    static inline Ref<PopupManager> instance;
    static constexpr float durationPopupAnimation = 0.3f;
    static constexpr float durationCloseAnimation = 0.3f;

    Ref<GameObject> currentPopup;
    GameObject* dimmingPop = nullptr;    // scene-configured
    GameObject* hiddenButton = nullptr;  // scene-configured

    void Awake() override;
    void Start() override;
    bool isPopuped() const { return static_cast<bool>(currentPopup); }
    void showThisPop(GameObject* pop, bool timePaused);
    void closeCurrentPopup();

private:
    void ShowNow(GameObject* pop, bool timePaused);
};

}  // namespace tf
