// TitleMain: the title scene's flow.
#include "frontend/title_main.h"

#include "frontend/fading.h"
#include "frontend/popup_manager.h"
#include "frontend/sound_manager.h"
#include "frontend/ui_manager.h"
#include "platform/services_access.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "services/ad_manager.h"

namespace tf {

TitleMain::TitleMain() {
    RegisterRoutine("FadeToGameScene", [this] { return FadeToGameScene(); });
    RegisterMethod("doAutoLogin", [this] { doAutoLogin(); });
}

void TitleMain::Awake() {
    // A shipped game keeps its diagnostics to itself.
    log::SetEnabled(false);
    AdManager::CreateIfMissing();
}

void TitleMain::Start() {
    Audio().Play("casual title loop", 1, 1);
    bool soundOn = Audio().GetBusVolume("SFX") > 0;
    SoundManager::instance()->setSountOn(soundOn);
    if (soundToggle) {
        soundToggle->SetIsOnWithoutNotify(!soundOn);
        soundToggle->onValueChanged = [this](bool on) { OnSoundToggle(on); };
    }
    SetGameMode(GameMode::Classic);
    Invoke("doAutoLogin", 0.5f);
}

void TitleMain::doAutoLogin() {
    log::Info("doAutoLogin");
    GamesService& games = Games();
    games.Activate();
    Ref<TitleMain> self(this);
    games.Authenticate([self](bool ok) {
        if (TitleMain* title = self.get()) title->ProcessAuthentication(ok);
    });
}

// A failed sign-in is neither shown nor retried until the next visit.
void TitleMain::ProcessAuthentication(bool) {}

void TitleMain::OnAchievementButton() {
    log::Info("OnAchievementButton");
    if (Games().IsAuthenticated()) Games().ShowAchievementsUI();
}

void TitleMain::OnRankingButton() {
    log::Info("OnRankingButton");
    if (Games().IsAuthenticated()) Games().ShowLeaderboardUI();
}

void TitleMain::OnSettingsButton() {
    if (!settingsPopTemplate) return;
    UIManager* ui = UIManager::instance();
    if (!ui) return;
    GameObject* pop = gameObject()->engine()->Instantiate(settingsPopTemplate, settingsPopTemplate->position(), popupParent);
    ui->Popup(pop);
}

void TitleMain::Update() {
    if (!gameObject()->engine()->input().GetKeyDown(KeyCode::Escape)) return;
    PopupManager* popups = PopupManager::instance.get();
    if (!popups) return;
    if (popups->isPopuped())
        popups->closeCurrentPopup();
    else
        popups->showThisPop(gameQuitPop, false);
}

void TitleMain::SetGameMode(GameMode mode) {
    gameMode = mode;
    for (int i = 0; i < 4; ++i)
        if (Image* b = modeButtons[i]) {
            bool chosen = static_cast<int>(mode) == i + 1;
            b->SetAlpha(chosen ? 1.0f : 0.45f);
            b->gameObject()->SetLocalScale(Vec3::one() * (chosen ? 1.06f : 1.0f));
        }
    if (!modeDescription) return;
    switch (mode) {
        case GameMode::Classic: modeDescription->SetText("Reach the target score stage after stage"); break;
        case GameMode::Timed: modeDescription->SetText("Score as much as you can in 60 seconds"); break;
        case GameMode::Move: modeDescription->SetText("Score as much as you can in 40 moves"); break;
        case GameMode::OneStage: modeDescription->SetText("One board: clear it for a big bonus"); break;
    }
}

bool TitleMain::isExistClassicData() const { return Prefs().HasKey(PrefKeys::Pref_Key_ClassicData); }

void TitleMain::clearClassicData() {
    Store& prefs = Prefs();
    prefs.DeleteKey(PrefKeys::Pref_Key_Classic_LastScore);
    prefs.DeleteKey(PrefKeys::Pref_Key_Classic_LastStage);
    prefs.Save();
    if (prefs.HasKey(PrefKeys::Pref_Key_ClassicData)) prefs.DeleteKey(PrefKeys::Pref_Key_ClassicData);
}

void TitleMain::OnPlayButton() {
    if (gameMode == GameMode::Classic && isExistClassicData()) {
        if (GameObject* label = continuePop->Find("Stage Lb"))
            label->GetComponent<TextLabel>()->SetText(std::to_string(Prefs().GetInt(PrefKeys::Pref_Key_Classic_LastStage)));
        if (PopupManager* popups = PopupManager::instance.get()) popups->showThisPop(continuePop, false);
        return;
    }
    StartGame(false);
}

void TitleMain::OnYesOfContinueStage() { StartGame(true); }

void TitleMain::OnNoOfContinueStage() {
    clearClassicData();
    StartGame(false);
}

void TitleMain::OnQuitConfirmButton() { gameObject()->engine()->quitRequested = true; }

void TitleMain::OnQuitCancelButton() {
    if (PopupManager* popups = PopupManager::instance.get()) popups->closeCurrentPopup();
}

void TitleMain::OnHiddenButton() {
    if (PopupManager* popups = PopupManager::instance.get()) popups->closeCurrentPopup();
}

void TitleMain::OnSoundToggle(bool isOn) { SoundManager::instance()->setSountOn(!isOn); }

void TitleMain::StartGame(bool continueRun) {
    PlayChoice::gameMode = gameMode;
    PlayChoice::continueMode = continueRun;
    if (IsRunning("FadeToGameScene")) return;
    Audio().Play("gamestart", 1, 1);
    StartCoroutine("FadeToGameScene");
}

Routine TitleMain::FadeToGameScene() { return FadeOutAndLoad(gameObject(), 1); }

}  // namespace tf
