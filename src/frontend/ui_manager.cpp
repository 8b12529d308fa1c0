// UIManager: present and dismiss the settings popup.
#include "frontend/ui_manager.h"

#include "platform/core/log.h"
#include "platform/engine.h"

namespace tf {

UIManager::UIManager() = default;

// The manager found is kept in ui_instance, so the scene is searched only while that Ref tests
// false. Callers must be ready for null.
UIManager* UIManager::instance() {
    if (!ui_instance) {
        if (UIManager* found = Engine::Current().FindObjectOfType<UIManager>()) ui_instance = Ref<UIManager>(found);
    }
    if (!ui_instance) {
        log::Info("Fail to get UIManager Instance");
        return nullptr;
    }
    return ui_instance.get();
}

void UIManager::Popup(GameObject* pop) {
    if (!pop) return;
    log::Info("Popup :" + pop->name());
    if (GameObject* other = currentPop.get()) log::Info("Another pop :" + other->name());
    if (popup_dimming) popup_dimming->SetActive(true);
    // The resting scale is read before the popup is shrunk because it is the tween's target; read
    // afterwards, the popup would stay at 0.1.
    Vec3 rest = pop->localScale();
    pop->SetLocalScale({0.1f, 0.1f, 0.1f});
    DOScale(pop, rest, 0.3f).SetEase(Ease::OutExpo);
    currentPop = Ref<GameObject>(pop);
    popupShown = true;
    dismissing_ = false;
}

void UIManager::Popoff() {
    GameObject* pop = currentPop.get();
    if (!pop) {
        log::Info("There is no pop");
        return;
    }
    DOScale(pop, {0, 0, 0}, 0.3f).SetEase(Ease::OutExpo);
    dismissing_ = true;
    // This wait matches the length of the shrink tween above. Change both together, or the popup
    // is destroyed mid-shrink or lingers at zero size.
    StartCoroutine(DismissPop(0.3f));
}

bool UIManager::CloseForBack() {
    if (!currentPop) return false;
    // Without this test, a back press during the shrink would start a second tween and a second
    // DismissPop.
    if (!dismissing_) Popoff();
    return true;
}

Routine UIManager::DismissPop(float delay) {
    co_await WaitForSeconds{delay};
    if (popup_dimming) popup_dimming->SetActive(false);
    if (GameObject* pop = currentPop.get()) Destroy(pop);
    currentPop = nullptr;
    popupShown = false;
    dismissing_ = false;
}

}  // namespace tf
