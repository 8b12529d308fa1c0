// ModeSelect: faces, description and the chosen mode.
#include "frontend/mode_select.h"

#include "frontend/title_main.h"
#include "platform/core/log.h"
#include "platform/engine.h"

namespace tf {

// Selects a mode, the first button's at start and later that of the clicked one, then updates the
// faces and the description and hands the mode to the title's TitleMain. A button's position in
// modeButtons picks both its faces and its mode, so the button and sprite lists must share the
// order used here.
ModeSelect::ModeEntry ModeSelect::EntryFor(int index) {
    switch (index) {
        case 1: return {GameMode::Timed, "TIMED - 60 seconds"};
        case 2: return {GameMode::Move, "MOVES - 40 moves"};
        case 3: return {GameMode::OneStage, "1 STAGE - play only 1 stage"};
        // Index 0 lands here, and so does any index above 3.
        default: return {GameMode::Classic, "CLASSIC - meet the stage target"};
    }
}

void ModeSelect::Start() {
    if (!modeButtons.empty()) selectModeButton(modeButtons.front());
}

void ModeSelect::OnModeButtonClicked(GameObject* sender) {
    log::Info("sender:" + (sender ? sender->name() : std::string()));
    selectModeButton(sender);
}

void ModeSelect::selectModeButton(GameObject* button) {
    int selected = -1;
    for (std::size_t i = 0; i < modeButtons.size(); ++i) {
        GameObject* b = modeButtons[i];
        Image* image = b ? b->GetComponent<Image>() : nullptr;
        // The null test keeps an empty slot from matching a null sender.
        bool pressed = b && b == button;
        if (image) {
            const std::vector<Sprite>& faces = pressed ? selectedSprite : unselectedSprite;
            // Buttons beyond the end of the face list keep their picture.
            if (i < faces.size()) image->SetSprite(faces[i]);
        }
        if (pressed) selected = static_cast<int>(i);
    }
    // Not one of the mode buttons: the faces are reset, nothing else changes.
    if (selected < 0) return;
    ModeEntry entry = EntryFor(selected);
    if (modeText) modeText->SetText(entry.description);
    if (GameObject* main = gameObject()->engine()->Find("Main"))
        if (auto* title = main->GetComponent<TitleMain>()) title->SetGameMode(entry.mode);
}

}  // namespace tf
