// AutoPlayer: the biggest group first.
#include "app/auto_player.h"

#include "frontend/popup_manager.h"
#include "frontend/title_main.h"
#include "game/main.h"
#include "platform/engine.h"

namespace tf {

// Plays the game by pressing the screen where a button or a cell is drawn. Update first releases
// the press an earlier frame left in releaseAt_; otherwise, once thinkSeconds have passed, the
// first thing found in front takes the turn: an advert, the title or its popup, a popup over the
// game, then the board. A group needs two turns: one tap selects it and sets selected_, a later
// one pops it.
void AutoPlayer::Tap(Vec2 screen) {
    gameObject()->engine()->ScriptPointer(screen, true);
    releaseAt_ = screen;
}

bool AutoPlayer::TapObject(GameObject* go) {
    Engine& engine = *gameObject()->engine();
    Rect area;
    Camera* cam = engine.FindObjectOfType<Camera>();
    if (!go || !cam || !engine.PressArea(go, area)) return false;
    Vec3 at = cam->WorldToScreenPoint({area.x + area.w / 2, area.y + area.h / 2, 0});
    Tap({at.x, at.y});
    return true;
}

// Aims half a block past the cell's position on both axes.
bool AutoPlayer::TapCell(int x, int y) {
    Camera* cam = gameObject()->engine()->FindObjectOfType<Camera>();
    if (!cam) return false;
    Vec3 at = cam->WorldToScreenPoint(Main::CellPosition(x, y, 0) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0});
    Tap({at.x, at.y});
    return true;
}

void AutoPlayer::Update() {
    Engine& engine = *gameObject()->engine();
    // Comes before the timer check, so a press is not held for the whole think time.
    if (releaseAt_) {
        engine.ScriptPointer(*releaseAt_, false);
        releaseAt_.reset();
        return;
    }
    if (engine.clock().time < nextMove_) return;
    // Counts from now, not from the old deadline: a turn at 10.0 s allows the next from 10.45 s,
    // even if nothing was tapped.
    nextMove_ = engine.clock().time + thinkSeconds;

    // A full-screen advert: closed once its close button takes a press.
    if (GameObject* ad = engine.Find("House Ad")) {
        TapObject(ad->Find("Ad Close Button"));
        return;
    }
    if (engine.FindObjectOfType<TitleMain>()) {
        if (PopupManager* popups = PopupManager::instance.get(); popups && popups->isPopuped()) {
            TapObject(engine.Find("Yes Button"));
            return;
        }
        TapObject(engine.Find("Play Button"));
        return;
    }
    Main* main = engine.FindObjectOfType<Main>();
    if (!main || main->_blocks.empty()) return;
    if (PopupManager* popups = PopupManager::instance.get(); popups && popups->isPopuped()) {
        GameObject* over = main->gameOverPop;
        // Waits for full scale, so a popup still changing size is not tapped.
        if (popups->currentPopup.get() == over && over->localScale() == Vec3::one()) {
            if (TapObject(over->Find("Restart Button"))) ++gamesStarted;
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
                    TapCell(x, y);
                    return;
                }
        // The selection has gone since the first tap, so a new group is chosen in this same turn.
        selected_ = false;
    }
    const BoardGroup best = main->BoardModel().LargestGroup();
    if (best.size < 2) return;
    selected_ = TapCell(best.cell.row, best.cell.col);
}

AutoPlayer* EnableAutoPlay(Engine& engine) {
    GameObject* go = engine.CreateObject("AutoPlayer");
    engine.DontDestroyOnLoad(go);
    return go->AddComponent<AutoPlayer>();
}

}  // namespace tf
