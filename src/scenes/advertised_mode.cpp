// The call to action of a house advert.
#include "scenes/advertised_mode.h"

#include "frontend/fading.h"
#include "frontend/mode_select.h"
#include "game/main.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "shared/calendar.h"

namespace tf::scenes {

// Two ways in: with a ModeSelect in the scene its own button is pressed, otherwise the running
// Main fades out into "gamestart".
void GoToAdvertisedMode(Engine& e, int mode) {
    if (mode < 1 || mode > 4) return;
    log::Info("Advertised mode:" + std::string(ModeName(static_cast<GameMode>(mode))));
    if (ModeSelect* modes = e.FindObjectOfType<ModeSelect>()) {
        // Modes count from 1, buttons from 0: mode 4 takes modeButtons[3], and a shorter list
        // selects nothing.
        const std::size_t index = static_cast<std::size_t>(mode - 1);
        if (index < modes->modeButtons.size()) modes->selectModeButton(modes->modeButtons[index]);
        return;
    }
    Main* main = e.FindObjectOfType<Main>();
    if (!main) return;
    Fading* fading = main->gameObject()->GetComponent<Fading>();
    // Tested before the static fields are written, so a repeated call mid-fade neither changes the
    // mode nor starts a second load.
    if (fading && fading->fadeDir > 0) return;  // already on its way out
    Main::gameMode = static_cast<GameMode>(mode);
    Main::continueMode = false;
    DailyChoice::active = false;
    main->StartCoroutine(FadeOutAndLoad(main->gameObject(), 1, "gamestart"));
}

}  // namespace tf::scenes
