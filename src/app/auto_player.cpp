// AutoPlayer: the biggest group first.
#include "app/auto_player.h"

#include "frontend/popup_manager.h"
#include "frontend/title_main.h"
#include "game/main.h"
#include "platform/engine.h"

namespace tf {

void AutoPlayer::Update() {
    Engine& engine = *gameObject()->engine();
    if (engine.clock().time < nextMove_) return;
    nextMove_ = engine.clock().time + thinkSeconds;

    if (TitleMain* title = engine.FindObjectOfType<TitleMain>()) {
        if (PopupManager* popups = PopupManager::instance.get(); popups && popups->isPopuped()) {
            if (GameObject* yes = engine.Find("Yes Button")) yes->GetComponent<Button>()->Click();
            return;
        }
        title->OnPlayButton();
        return;
    }
    Main* main = engine.FindObjectOfType<Main>();
    if (!main || main->_blocks.empty()) return;
    if (PopupManager* popups = PopupManager::instance.get(); popups && popups->isPopuped()) {
        GameObject* over = main->gameOverPop;
        if (popups->currentPopup.get() == over && over->localScale() == Vec3::one()) {
            if (GameObject* again = over->Find("Restart Button")) {
                ++gamesStarted;
                again->GetComponent<Button>()->Click();
            }
        }
        return;
    }
    if (!main->userInputEnabled || main->_finished || main->_onProcessing) return;
    if (selected_) {
        // Second tap on any block of the selected group pops it.
        for (int x = 0; x < Main::WIDTH; ++x)
            for (int y = 0; y < Main::HEIGHT; ++y)
                if (Block* b = main->BlockAt(x, y); b && b->state() == Block::StateType::STATE_SELECTED) {
                    selected_ = false;
                    main->OnClick(x, y);
                    return;
                }
        selected_ = false;
    }
    const BoardGroup best = main->BoardModel().LargestGroup();
    if (best.size < 2) return;
    main->OnClick(best.cell.row, best.cell.col);
    selected_ = true;
}

AutoPlayer* EnableAutoPlay(Engine& engine) {
    GameObject* go = engine.CreateObject("AutoPlayer");
    engine.DontDestroyOnLoad(go);
    return go->AddComponent<AutoPlayer>();
}

}  // namespace tf
