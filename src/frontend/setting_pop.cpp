// SettingPop: reads the buses into the checkboxes and writes them back.
#include "frontend/setting_pop.h"

#include "frontend/ui_manager.h"
#include "platform/service_locator.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "platform/sdk/ad_settings.h"

namespace tf {

void SettingPop::Start() {
    // Gives the first toggle of that name, or nullptr if the popup has none, which is why each
    // later use of the two boxes is guarded.
    auto find = [this](const char* name) -> Toggle* {
        for (Toggle* t : gameObject()->GetComponentsInChildren<Toggle>(true))
            if (t->gameObject()->name() == name) return t;
        return nullptr;
    };
    bgmCheckBox = find("BGM checkbox");
    sfxCheckBox = find("SFX checkbox");
    // The popup is a fresh copy at every opening, so its controls are wired to this
    // copy here rather than in the template.
    if (bgmCheckBox) bgmCheckBox->onValueChanged = [this](bool) { OnBGMToggle(); };
    if (sfxCheckBox) sfxCheckBox->onValueChanged = [this](bool) { OnSFXToggle(); };
    for (Button* b : gameObject()->GetComponentsInChildren<Button>(true))
        if (b->gameObject()->name() == "Close Button") b->onClick = [this] { OnCloseButton(); };
    WireAdvertChoices();
    // Any level above 0 ticks the box, not just the on volumes here: an SFX bus left at 4.0 by
    // SoundManager also reads as on.
    float m = Audio().GetMusicVolume();
    float s = Audio().GetBusVolume("SFX");
    log::Info(std::string("BGM On : ") + log::Bool(m > 0));
    log::Info(std::string("SFX On : ") + log::Bool(s > 0));
    // The handlers are already wired, so a notifying set would write the volumes back just by
    // opening the popup: an SFX level of 4.0 would turn into sfxOnVolume, 1.0.
    if (bgmCheckBox) bgmCheckBox->SetIsOnWithoutNotify(m > 0);
    if (sfxCheckBox) sfxCheckBox->SetIsOnWithoutNotify(s > 0);
}

// Takes the state from the checkbox rather than from the event's argument; a missing checkbox
// counts as off and gives volume 0.
void SettingPop::OnBGMToggle() {
    bool on = bgmCheckBox && bgmCheckBox->isOn();
    log::Info(std::string("OnBGMToggle : ") + log::Bool(on));
    float v = on ? bgmOnVolume : 0.0f;
    Audio().SetMusicVolume(v);
    Audio().PersistMusicVolume(v);
}

void SettingPop::OnSFXToggle() {
    bool on = sfxCheckBox && sfxCheckBox->isOn();
    log::Info(std::string("OnSFXToggle : ") + log::Bool(on));
    float v = on ? sfxOnVolume : 0.0f;
    // The first call changes the bus now, the second hands the same level over to be kept; both
    // need the same v, or the next reading could disagree with what was heard.
    Audio().SetBusVolume("SFX", v);
    Audio().PersistBusVolume("SFX", v);
}

// The desktop's advert choices, where the program offers them (no entry otherwise).
void SettingPop::WireAdvertChoices() {
    AdSettings* ads = gameObject()->engine()->services.adSettings;
    for (Toggle* t : gameObject()->GetComponentsInChildren<Toggle>(true))
        if (t->gameObject()->name() == "Ads checkbox") {
            // Without the advert service the box is disabled and gets no handler, so the null
            // pointer is never captured.
            if (!ads) {
                t->interactable = false;
                continue;
            }
            t->SetIsOnWithoutNotify(ads->houseAdsEnabled());
            // Captures the service and not this popup, so the service must outlive the toggle.
            t->onValueChanged = [ads](bool on) {
                log::Info(std::string("OnAdsToggle : ") + log::Bool(on));
                ads->SetHouseAdsEnabled(on);
            };
        }
    for (Button* b : gameObject()->GetComponentsInChildren<Button>(true))
        if (b->gameObject()->name() == "Privacy Button") {
            b->interactable = ads != nullptr;
            if (ads) b->onClick = [ads] { ads->ShowPrivacyOptionsForm(); };
        }
}

void SettingPop::OnCloseButton() {
    log::Info("OnCloseButton");
    // Closing goes through UIManager, which was handed the popup when it opened; with no UIManager
    // the press does nothing.
    if (UIManager* ui = UIManager::instance()) ui->Popoff();
}

}  // namespace tf
