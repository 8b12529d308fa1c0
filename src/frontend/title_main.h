// TitleMain: the title scene's controller. It sets the display and log settings,
// makes sure the advertising controller exists, starts the title music, keeps the
// sound switch in step with the audio service, lets the player pick a mode and
// start it, offers to continue a saved Classic run and asks before quitting.
#pragma once
#include "game/types.h"
#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

class TitleMain : public Behaviour {
public:
    GameMode gameMode = GameMode::Classic;
    Toggle* soundToggle = nullptr;     // on means sound off
    GameObject* continuePop = nullptr;  // child "Stage Lb"
    GameObject* gameQuitPop = nullptr;
    TextLabel* modeDescription = nullptr;
    Image* modeButtons[4] = {};  // Classic, Timed, Move, OneStage; the chosen one shows full colour
    GameObject* settingsPopTemplate = nullptr;  // a fresh copy per opening: dismissal destroys it
    GameObject* popupParent = nullptr;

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
    void OnSoundToggle(bool isOn);
    void OnSettingsButton();
    void doAutoLogin();
    void ProcessAuthentication(bool status);
    void OnAchievementButton();
    void OnRankingButton();
    bool isExistClassicData() const;
    void clearClassicData();

private:
    void StartGame(bool continueRun);
    Routine FadeToGameScene();
};

}  // namespace tf
