// Main: Classic stages, their targets and the stage-clear icon.
#include "game/main.h"

#include <algorithm>
#include <cstdint>

#include "platform/service_locator.h"
#include "rules/scoring.h"
#include "platform/core/log.h"
#include "platform/engine.h"

namespace tf {

std::int32_t Main::getTargetScore(std::int32_t _stage) { return StageTarget(_stage); }

void Main::checkStageCleared() {
    if (score >= targetScore) {
        stageCleared = true;
        StartCoroutine("routineForStageClear");
    }
}

// The icon grows from nothing, holds, then shrinks to 0.8 while it moves to its resting place,
// where it stays until removeStageClearIcon.
Routine Main::routineForStageClear() {
    log::Info("routineForStageClear");
    Audio().Play("stageclear_1", 1, 1);
    stageClearGo->SetActive(true);
    stageClearGo->SetPosition({0, 200, 0});
    stageClearGo->SetLocalScale({0, 0, 0});
    DOScale(stageClearGo, {2, 2, 2}, 0.5f);
    // Counted from the start of the half-second growth, so the icon stands still at full size for
    // the other half.
    co_await WaitForSeconds{1.0f};
    DOMove(stageClearGo, {-224, 386, 0}, 0.5f);
    DOScale(stageClearGo, {0.8f, 0.8f, 0.8f}, 0.5f);
}

void Main::removeStageClearIcon() {
    GameObject* icon = stageClearGo;
    // Hidden only once the shrink has ended; hiding it at once would cut the animation off.
    DOScale(icon, {0, 0, 0}, 0.3f).OnComplete([icon] { icon->SetActive(false); });
}

void Main::goToNextStage() {
    // The model moved the run on when the board ended.
    currentStage = session_.stage();
    rememberStageClearedInfo();
    StartCoroutine("routineNextStage");
}

void Main::rememberStageClearedInfo() {
    if (watching) return;
    Store& prefs = Prefs();
    prefs.SetInt(Pref_Key_Classic_LastStage, currentStage);
    prefs.SetInt(Pref_Key_Classic_LastScore, score);
    // The marker makes the run one that can be continued from the title screen.
    prefs.SetInt(Pref_Key_ClassicData, 1);
    prefs.Save();
}

Routine Main::routineNextStage() {
    stageText->SetText(std::to_string(currentStage));
    targetScore = session_.target();
    modeNumberText->SetText(std::to_string(targetScore));
    ClearAll();
    co_await WaitForSeconds{0.5f};
    startNewStage();
}

}  // namespace tf
