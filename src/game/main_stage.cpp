// Main: Classic stages, their targets and the stage-clear icon.
#include "game/main.h"

#include <algorithm>
#include <cstdint>

#include "platform/service_locator.h"
#include "platform/core/log.h"
#include "platform/engine.h"

namespace tf {

std::int32_t Main::getTargetScore(std::int32_t _stage) {
    if (_stage <= 1) return 1000;
    if (_stage <= 4) return 2000 * _stage - 1000;
    // In 64 bits and held at the largest score: a stage read from a store can be anything.
    return static_cast<std::int32_t>(std::min<std::int64_t>(3000 * std::int64_t{_stage} - 5000, INT32_MAX));
}

void Main::checkStageCleared() {
    if (score >= targetScore) {
        stageCleared = true;
        StartCoroutine("routineForStageClear");
    }
}

Routine Main::routineForStageClear() {
    log::Info("routineForStageClear");
    Audio().Play("stageclear_1", 1, 1);
    stageClearGo->SetActive(true);
    stageClearGo->SetPosition({0, 200, 0});
    stageClearGo->SetLocalScale({0, 0, 0});
    DOScale(stageClearGo, {2, 2, 2}, 0.5f);
    co_await WaitForSeconds{1.0f};
    DOMove(stageClearGo, {-224, 386, 0}, 0.5f);
    DOScale(stageClearGo, {0.8f, 0.8f, 0.8f}, 0.5f);
}

void Main::removeStageClearIcon() {
    GameObject* icon = stageClearGo;
    DOScale(icon, {0, 0, 0}, 0.3f).OnComplete([icon] { icon->SetActive(false); });
}

void Main::goToNextStage() {
    currentStage += 1;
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
    targetScore = getTargetScore(currentStage);
    modeNumberText->SetText(std::to_string(targetScore));
    ClearAll();
    co_await WaitForSeconds{0.5f};
    startNewStage();
}

}  // namespace tf
