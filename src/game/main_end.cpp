// Main: game end, results, restart and the way back to the title scene.
#include "frontend/fading.h"
#include "frontend/popup_manager.h"
#include "game/main.h"
#include "platform/service_locator.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "services/ad_manager.h"

namespace tf {

namespace {
constexpr float kBannerMoveTime = 1.2f;
}

Routine Main::ClassicGameFinished() {
    _gameOver = true;
    // The run is over: there is nothing left to continue, also after a quit (a
    // watched run was never the saved one).
    if (!watching) {
        clearClassicData();
        Prefs().Save();
    }
    co_await WaitForSeconds{1.0f};
    co_await ResultStep();
}

Routine Main::OneStageGameFinished() {
    _gameOver = true;
    co_await WaitForSeconds{1.0f};
    co_await ResultStep();
}

Routine Main::MoveGameFinished() {
    _gameOver = true;
    return EndWithBanner(nomoremoveTextSprite, 1.0f);
}

Routine Main::TimedGameFinished() {
    _gameOver = true;
    return EndWithBanner(timeoverTextSprite, 0.0f);
}

// Move and Timed: the banner flies in to y 380 with "casual lose", rests, flies back
// to where it rests, then the result step.
Routine Main::EndWithBanner(Sprite text, float delayFirst) {
    if (delayFirst > 0) co_await WaitForSeconds{delayFirst};
    GameObject* banner = resultImageGo->gameObject();
    const Vec3 orgPos = banner->position();
    resultImageGo->SetSprite(text);
    const float moveTime = kBannerMoveTime;
    DOMove(banner, {0, 380, 0}, moveTime).SetEase(Ease::OutBack);
    Audio().Play("casual lose", 1, 1);
    co_await WaitForSeconds{moveTime + 1};
    DOMove(banner, orgPos, moveTime).SetEase(Ease::InBack);
    co_await WaitForSeconds{moveTime + 0.5f};
    co_await ResultStep();
}

// The result step shared by every end: wait for points still being counted in.
Routine Main::ResultStep() {
    while (_increaseScore > 0) co_await WaitForSeconds{0.2f};
    if (watching) {
        ShowWatchResult();
        co_return;
    }
    const Result result = GameResult();
    recordScore(result);
    FinishGameRecords(result);
    showGameScore();
    submitGameScore(result);
    if (AdManager* ads = AdManager::instance.get()) ads->ShowFullBanner(2);
}

void Main::showGameScore() {
    if (GameObject* label = gameOverPop->Find("Score"))
        if (auto* text = label->GetComponent<TextLabel>()) text->SetText(std::to_string(score));
    if (assistedMark) assistedMark->SetActive(assisted);
    if (PopupManager* popups = PopupManager::instance.get()) popups->showThisPop(gameOverPop, false);
}

void Main::showNewScoreFx() {
    GameObject* fx = Instantiate(clearedPsPrefab);
    Destroy(fx, 5);
    Audio().Play("Clear audio", 1, 1);
}

void Main::RestartGame() { Restart(); }

void Main::Restart() {
    log::Info("Restart game");
    if (!_gameOver) recordScore();
    // Nothing of the old game may reach the new one.
    StopGameLeftovers();
    // A restart always begins a fresh run.
    continueMode = false;
    scoreNewRecord = false;
    assisted = false;
    setupGameMode();
    loadBestScore();
    if (stageClearGo->activeSelf()) removeStageClearIcon();
    ClearAll();
    StartMode();
}

void Main::ClearAll() {
    ++boardGeneration;
    for (int x = 0; x < WIDTH && x < static_cast<int>(_blocks.size()); ++x)
        for (int y = 0; y < HEIGHT; ++y) {
            auto& cell = _blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (Block* b = cell.get()) Destroy(b->gameObject());
            cell = nullptr;
        }
    // Pictures are shared, procedural and cached: there are no unused assets to release.
}

void Main::StopGameLeftovers() {
    StopAllCoroutines();
    CancelInvoke();
    popsRunning_ = 0;
    userInputEnabled = true;
    SetTimedClock(false);  // the clock must not tick (or end a game) while the screen fades
    _increaseScore = 0;
    _onProcessing = false;
    if (tickSoundResult != 0) Audio().Stop(tickSoundResult);
    tickSoundResult = 0;
    for (auto& fx : liveEffects_)
        if (fx) Destroy(fx.get());
    liveEffects_.clear();
    stageInfoGo->SetActive(false);
    bonusScoreGo->SetActive(false);
    extraPopImageGo->gameObject()->SetActive(false);
    Engine& engine = *gameObject()->engine();
    GameObject* banner = resultImageGo->gameObject();
    engine.KillTweens(banner);
    if (resultRestKnown_) banner->SetPosition(resultRestPosition_);
    if (modeNumberRestKnown_) {
        GameObject* label = modeNumberText->gameObject();
        engine.KillTweens(label);
        label->SetPosition(modeNumberRest_);
        label->SetLocalScale(Vec3::one());
    }
}

void Main::GotoMainMenu() {
    log::Info("GotoMainMenu");
    if (!_gameOver) recordScore();
    StopGameLeftovers();
    // The board stays still while the screen fades out.
    _finished = true;
    Invoke("LoadMainMenu", 0.5f);
}

void Main::LoadMainMenu() { StartCoroutine("FadeToMainScene"); }

Routine Main::FadeToMainScene() { return FadeOutAndLoad(gameObject(), 0); }

}  // namespace tf
