// TitleMain: the title scene's controller. It sets the display and input settings,
// makes sure the advertising controller exists, starts the title music and the
// sign-in, keeps the sound switch in step with the audio service, starts the chosen
// mode (offering to continue a saved Classic run), asks before quitting on the back
// key and, on a return to the title, now and then shows the other-games popup.
#pragma once
#include <functional>
#include <string>

#include "rules/game_mode.h"
#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

class TitleMain : public Behaviour {
public:
    // Scene-configured, in the order the scene editor lists them.
    GameMode gameMode = GameMode::Classic;  // written only by SetGameMode
    Toggle* soundToggle = nullptr;          // on means sound off; child "Background" shows its face
    GameObject* continuePop = nullptr;      // child "Stage Lb"
    GameObject* gameQuitPop = nullptr;
    GameObject* moreGamePop = nullptr;      // six store buttons
    GameObject* moreGamePop_ios = nullptr;  // four store buttons; never shown from here
    GameObject* aboutPop = nullptr;         // version, credits and licences; the info button shows it
    Sprite soundOnImage, soundOffImage;
    std::string bgm_name = "casual title loop";
    GameObject* settingsPopTemplate = nullptr;  // a fresh copy per opening: dismissal destroys it
    GameObject* popupParent = nullptr;
    std::function<void()> openStatistics;  // builds and shows the scene's statistics screen
    std::function<void()> openFreePlay;    // shows the free play screen

    // Process-wide: the first title screen after launch never shows the other-games
    // popup, and later ones show it at most once per process.
    static inline bool initialSceneLoaded = true;
    static inline bool moreGamesShown = false;

    TitleMain();
    void Awake() override;
    void Start() override;
    void Update() override;
    // Update only answers the back key.
    double SecondsUntilUpdateNeeded() const override { return kNothingDue; }

    void SetGameMode(GameMode mode);
    void OnPlayButton();
    void OnYesOfContinueStage();
    void OnNoOfContinueStage();
    void OnQuitConfirmButton();
    void OnQuitCancelButton();
    void OnHiddenButton();
    void OnInfoButton();
    void OnSoundToggle(bool isOn);
    void OnSettingsButton();
    // A store button of an other-games popup: opens its address.
    void OnOtherGameButton(const std::string& buttonName, const std::string& address);
    void lateAudioSetting();
    void showMoreGamesPop();
    void doAutoLogin();
    void ProcessAuthentication(bool status);
    void OnAchievementButton();
    void OnRankingButton();
    bool isExistClassicData() const;
    void clearClassicData();
    // Beside the modes: today's daily board (a OneStage game), and the statistics.
    void OnDailyButton();
    // Plays a kept game of `mode` (the statistics screen has chosen it for the game
    // scene): closes the screen and fades to the game.
    void OnWatchChosen(GameMode mode);
    void OnStatisticsButton();
    // Beside Daily: a board of the player's size and colours, with undo; no records.
    void OnFreePlayButton();

private:
    void FadeToPlayScene();
    Routine FadeToPlaySceneRoutine();
    void ShowSoundFace(bool isOn);
};

}  // namespace tf
