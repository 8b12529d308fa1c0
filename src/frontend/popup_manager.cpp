// PopupManager: grow, shrink and swap popups.
#include "frontend/popup_manager.h"

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

void PopupManager::Awake() {
    // Set as early as the scene exists, so that controllers created with the scene
    // can reach it in their own first steps.
    instance = Ref<PopupManager>(this);
}

void PopupManager::Start() { instance = Ref<PopupManager>(this); }

void PopupManager::showThisPop(GameObject* pop, bool timePaused) {
    if (!pop) return;
    GameObject* current = currentPopup.get();
    if (current == pop) {
        closeCurrentPopup();
        return;
    }
    if (current) {
        // Swap: shrink the old one, then grow the new one; the dimming stays.
        Ref<GameObject> next(pop);
        Ref<PopupManager> self(this);
        DOScale(current, 0, durationCloseAnimation).SetUpdate(true).OnComplete([self, next, timePaused] {
            PopupManager* manager = self.get();
            if (!manager) return;
            if (GameObject* shown = manager->currentPopup.get()) shown->SetActive(false);
            if (GameObject* target = next.get()) manager->ShowNow(target, timePaused);
        });
        return;
    }
    ShowNow(pop, timePaused);
}

void PopupManager::ShowNow(GameObject* pop, bool timePaused) {
    currentPopup = Ref<GameObject>(pop);
    trace::Emit("popup-show", trace::Quote(pop->name()));
    pop->SetActive(true);
    pop->SetLocalScale({0, 0, 0});
    DOScale(pop, 1, durationPopupAnimation).SetUpdate(true);
    if (dimmingPop) dimmingPop->SetActive(true);
    if (hiddenButton) hiddenButton->SetActive(true);
    if (timePaused) Time::SetTimeScale(0);
}

void PopupManager::closeCurrentPopup() {
    log::Info("closeCurrentPopup 1");
    GameObject* current = currentPopup.get();
    if (!current) return;
    log::Info("closeCurrentPopup 2");
    trace::Emit("popup-close", trace::Quote(current->name()));
    Ref<PopupManager> self(this);
    Ref<GameObject> closing(current);
    DOScale(current, 0, durationCloseAnimation).SetUpdate(true).OnComplete([self, closing] {
        PopupManager* manager = self.get();
        if (!manager) return;
        GameObject* shown = manager->currentPopup.get();
        if (shown && shown != closing.get()) {
            // A swap finished first and showed another popup (the game-over popup
            // after a game's end): that one stays, or the player would be stuck.
            if (GameObject* old = closing.get()) old->SetActive(false);
            return;
        }
        if (shown) shown->SetActive(false);
        manager->currentPopup = nullptr;
        if (manager->dimmingPop) manager->dimmingPop->SetActive(false);
        if (manager->hiddenButton) manager->hiddenButton->SetActive(false);
    });
    Time::SetTimeScale(1);
}

}  // namespace tf
