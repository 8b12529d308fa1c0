// TitleMain: the title scene's flow.
#include "frontend/title_main.h"

#include "frontend/fading.h"
#include "frontend/popup_manager.h"
#include "frontend/sound_manager.h"
#include "frontend/ui_manager.h"
#include "platform/service_locator.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "platform/time/wall_clock.h"
#include "shared/calendar.h"
#include "shared/play_choice.h"
#include "shared/store_keys.h"
#include "services/ad_manager.h"

namespace tf {
namespace {

PopupManager* Popups() { return PopupManager::instance.get(); }

}  // namespace

TitleMain::TitleMain() {
    RegisterRoutine("FadeToPlayScene", [this] { return FadeToPlaySceneRoutine(); });
    RegisterMethod("doAutoLogin", [this] { doAutoLogin(); });
    RegisterMethod("lateAudioSetting", [this] { lateAudioSetting(); });
    RegisterMethod("showMoreGamesPop", [this] { showMoreGamesPop(); });
}

void TitleMain::Awake() {
    Engine& engine = *gameObject()->engine();
    engine.vSyncCount = 0;
    engine.targetFrameRate = 60;
    // A shipped game keeps its diagnostics to itself, for the rest of the process.
    log::SetEnabled(false);
    engine.multiTouchEnabled = false;
}

void TitleMain::Start() {
    Engine& engine = *gameObject()->engine();
    DailyChoice::active = false;  // only the Daily button starts a daily game
    engine.framesPerDraw = 1;     // a watched game's speed ends with it
    // The advertising controller outlives scenes: later visits find it.
    if (!engine.Find("AdManager")) AdManager::CreateIfMissing();
    Audio().Play(bgm_name, 1, 1);
    Invoke("doAutoLogin", 0.5f);
    if (initialSceneLoaded) {
        // Straight after launch the player came to play, not to see adverts.
        initialSceneLoaded = false;
    } else if (!moreGamesShown) {
        if (Random::Range(0, 100) <= 30) {
            Invoke("showMoreGamesPop", 2);
            moreGamesShown = true;
        }
    }
    if (soundToggle) {
        // The change event is the player's: setting the state here must not call back.
        soundToggle->SetIsOnWithoutNotify(Audio().GetBusVolume("SFX") <= 0);
        ShowSoundFace(soundToggle->isOn());
    }
    Invoke("lateAudioSetting", 1);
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
    // The settings popup is not the popup presenter's, yet it is on screen: it
    // goes first, or the quit popup would be drawn into it.
    if (UIManager* ui = UIManager::instance(); ui && ui->CloseForBack()) return;
    PopupManager* popups = Popups();
    if (!popups) return;
    if (popups->isPopuped())
        popups->closeCurrentPopup();
    else if (gameObject()->engine()->canQuit)
        popups->showThisPop(gameQuitPop, false);
}

void TitleMain::SetGameMode(GameMode mode) {
    log::Info(std::string("SetGameMode:") + ModeName(mode));
    gameMode = mode;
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
    log::Info("OnPlayButton");
    // A game is already chosen (the Daily button's, say): a late press must not
    // change its mode under it.
    if (IsRunning("FadeToPlayScene")) return;
    if (gameMode == GameMode::Classic) {
        if (isExistClassicData()) {
            // A missing stage reads as 0 and is shown as such.
            if (GameObject* label = continuePop ? continuePop->Find("Stage Lb") : nullptr)
                if (auto* text = label->GetComponent<TextLabel>())
                    text->SetText(std::to_string(Prefs().GetInt(PrefKeys::Pref_Key_Classic_LastStage)));
            if (PopupManager* popups = Popups()) popups->showThisPop(continuePop, false);
            return;
        }
        PlayChoice::gameMode = GameMode::Classic;
        PlayChoice::continueMode = false;
    } else {
        // The game scene reads continueMode for Classic only.
        PlayChoice::gameMode = gameMode;
    }
    FadeToPlayScene();
}

void TitleMain::OnYesOfContinueStage() {
    PlayChoice::gameMode = gameMode;
    PlayChoice::continueMode = true;
    FadeToPlayScene();
}

void TitleMain::OnNoOfContinueStage() {
    clearClassicData();
    PlayChoice::gameMode = gameMode;
    PlayChoice::continueMode = false;
    FadeToPlayScene();
}

void TitleMain::OnQuitConfirmButton() { gameObject()->engine()->quitRequested = true; }

void TitleMain::OnQuitCancelButton() {
    if (PopupManager* popups = Popups()) popups->closeCurrentPopup();
}

void TitleMain::OnHiddenButton() {
    if (PopupManager* popups = Popups()) popups->closeCurrentPopup();
}

void TitleMain::OnInfoButton() {
    log::Info("OnInfoButton");
    PopupManager* popups = PopupManager::instance.get();
    if (popups && aboutPop) popups->showThisPop(aboutPop, false);
}

void TitleMain::OnSoundToggle(bool isOn) {
    log::Info(std::string("OnSoundToggle:") + log::Bool(isOn));
    ShowSoundFace(isOn);
    SoundManager::instance()->setSountOn(!isOn);
}

void TitleMain::ShowSoundFace(bool isOn) {
    if (!soundToggle) return;
    if (GameObject* face = soundToggle->gameObject()->Find("Background"))
        if (auto* image = face->GetComponent<Image>()) image->SetSprite(isOn ? soundOffImage : soundOnImage);
}

void TitleMain::lateAudioSetting() {
    Audio().Play("bgm", 1, 1);
    SoundManager::instance()->setSountOn(Audio().GetBusVolume("SFX") > 0);
}

void TitleMain::showMoreGamesPop() {
    PopupManager* popups = Popups();
    if (!popups) return;
    // Never over what the player opened (a games-service screen, a popup) or over a
    // screen over everything (consent, an advert): it waits until they are gone.
    if (popups->isPopuped() || gameObject()->engine()->ModalScreenShown()) {
        Invoke("showMoreGamesPop", 1);
        return;
    }
    popups->showThisPop(moreGamePop, false);
}

void TitleMain::OnOtherGameButton(const std::string& buttonName, const std::string& address) {
    log::Info("OnOtherGameButton:" + buttonName);
    gameObject()->engine()->OpenURL(address);
}

void TitleMain::OnDailyButton() {
    log::Info("OnDailyButton");
    if (IsRunning("FadeToPlayScene")) return;  // a game is already chosen
    Engine& engine = *gameObject()->engine();
    const auto now = engine.services.wallClock ? engine.services.wallClock->Now() : std::chrono::system_clock::now();
    DailyChoice::date = DailyChoice::today ? *DailyChoice::today : UtcDateOf(now);
    DailyChoice::active = true;
    PlayChoice::gameMode = GameMode::OneStage;
    PlayChoice::continueMode = false;
    FadeToPlayScene();
}

void TitleMain::OnWatchChosen(GameMode mode) {
    log::Info(std::string("OnWatchChosen:") + ModeName(mode));
    if (IsRunning("FadeToPlayScene")) return;
    DailyChoice::active = false;
    PlayChoice::gameMode = mode;
    PlayChoice::continueMode = false;
    if (PopupManager* popups = Popups(); popups && popups->isPopuped()) popups->closeCurrentPopup();
    FadeToPlayScene();
}

void TitleMain::OnStatisticsButton() {
    log::Info("OnStatisticsButton");
    if (openStatistics) openStatistics();
}

void TitleMain::OnFreePlayButton() {
    log::Info("OnFreePlayButton");
    if (IsRunning("FadeToPlayScene")) return;  // a game is already chosen
    if (openFreePlay) openFreePlay();
}

void TitleMain::FadeToPlayScene() {
    // A second press while the screen already fades would only replay the sound.
    if (IsRunning("FadeToPlayScene")) return;
    StartCoroutine("FadeToPlayScene");
}

Routine TitleMain::FadeToPlaySceneRoutine() { return FadeOutAndLoad(gameObject(), 1, "gamestart"); }

}  // namespace tf
