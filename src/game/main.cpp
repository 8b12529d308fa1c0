// Main: creation, start, modes, board starts, buttons and app events.
#include "game/main.h"

#include <algorithm>

#include "frontend/mode_image.h"
#include "platform/service_locator.h"
#include "frontend/popup_manager.h"
#include "frontend/sound_manager.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "rules/scoring.h"
#include "services/ad_manager.h"

namespace tf {

// Builds a game from the title's choice and hands its start to the rules. Awake sets up sound and
// the banner, then Start clears the view and grid and calls StartMode, which picks a fresh, saved
// or watched start. Each start sets its own flags and counters, then launches the same lay-in
// coroutine. BeginSession comes last, because it copies the stage and score that the chosen start
// settled. The button and app event handlers below act on the flags those starts reset.
Main::Main() {
    // StartCoroutine finds a routine by this string, so renaming one means changing its callers
    // too; the compiler does not catch a mismatch.
    RegisterRoutine("routineForLayAllBlocks", [this] { return routineForLayAllBlocks(); });
    RegisterRoutine("routineForStageClear", [this] { return routineForStageClear(); });
    RegisterRoutine("routineNextStage", [this] { return routineNextStage(); });
    RegisterRoutine("calculateBonusScore", [this] { return calculateBonusScore(); });
    RegisterRoutine("ClassicGameFinished", [this] { return ClassicGameFinished(); });
    RegisterRoutine("OneStageGameFinished", [this] { return OneStageGameFinished(); });
    RegisterRoutine("MoveGameFinished", [this] { return MoveGameFinished(); });
    RegisterRoutine("TimedGameFinished", [this] { return TimedGameFinished(); });
    RegisterRoutine("routineForGoodTextEffect", [this] { return routineForGoodTextEffect(); });
    RegisterRoutine("FadeToMainScene", [this] { return FadeToMainScene(); });
    RegisterMethod("blockDropEnded", [this] { blockDropEnded(); });
    RegisterMethod("LoadMainMenu", [this] { LoadMainMenu(); });
}

AudioService& Main::Audio() { return tf::Audio(); }

void Main::Awake() {
    Audio().SetListenerVolume(1);
    if (AdManager* ads = AdManager::instance.get()) ads->ShowBannerAd();
    // The toggle's on state means sound off.
    if (soundToggle) soundToggle->SetIsOn(Audio().GetBusVolume("SFX") <= 0);
    if (resultImageGo) {
        resultRestPosition_ = resultImageGo->gameObject()->position();
        // A flag of its own, since a rest position of all zeros is a valid one.
        resultRestKnown_ = true;
    }
}

void Main::Start() {
    StartWatching();
    ApplyCameraOrthSize();
    Audio().Play(bgm_name, 1, 1);
    _blocks.assign(WIDTH, {});
    // Must come before loadBestScore: it zeroes bestScore and the best label, and would wipe a
    // loaded best.
    setupGameMode();
    loadBestScore();
    StartMode();
}

void Main::StartMode() {
    BeginGameRecords();
    switch (gameMode) {
        case GameMode::Classic: {
            if (watching) {
                // A watched run starts where the kept one started; a kept game was
                // never assisted, and watching writes nothing.
                assisted = false;
                currentStage = std::clamp(watched_.startStage, 1, kLargestStoredStage);
                score = std::clamp(watched_.startScore, 0, kLargestStoredRunScore);
                // Stage 1 with score 0 is a fresh run whose labels setupGameMode has already
                // written; any other start needs ResumeRun to rewrite them.
                if (currentStage > 1 || score > 0)
                    ResumeRun();
                else
                    startNewStage();
                break;
            }
            // Choosing to continue is not enough: with no saved run the game falls back to a new
            // stage 1.
            const bool continuing = continueMode && isExistClassicData();
            // Runs before either start because ResumeRun reads assisted when it decides on the
            // best label.
            LoadClassicAssisted(continuing);
            if (!continuing)
                startNewStage();
            else
                startSavedStage();
            break;
        }
        case GameMode::OneStage: startOneStage(); break;
        case GameMode::Move: startMoveGame(); break;
        case GameMode::Timed: startTimeGame(); break;
    }
    // setupGameMode sets currentStage only for Classic, so other modes log the fixed start of
    // stage 1, score 0 rather than a leftover value.
    gameLog_.startStage = gameMode == GameMode::Classic ? currentStage : 1;
    gameLog_.startScore = gameMode == GameMode::Classic ? score : 0;
    BeginSession();
}

void Main::BeginSession() {
    GameStart start = gameLog_.Start();
    start.mode = gameMode;
    // Replaces the whole session, so the watching and assisted marks have to be set again after
    // it.
    session_ = Session(start);
    session_.SetWatching(watching);
    if (assisted) session_.MarkAssisted();
    boardEnd_.reset();
}

void Main::DrawsIn() {
    const RandomSource& random = gameObject()->engine()->random();
    session_.setDraws(random.gameDraws());
    session_.drawObserver = random.drawObserver();
}

// Without this the engine would still stand where it was before the session's call, and its next
// draws would repeat those already used.
void Main::DrawsOut() { gameObject()->engine()->random().SetGameDraws(session_.draws()); }

// With the clock at 12.5 and the game started at 10.0 this gives 2.5 s, which is step 150 in a
// kept game.
double Main::GameTime() const { return gameObject()->engine()->clock().time - gameStartTime_; }

Result Main::GameResult() const {
    Result r = session_.result();
    if (!r.over) r.score = score;
    return r;
}

void Main::ApplyCameraOrthSize() {
    Engine& e = *gameObject()->engine();
    float w = static_cast<float>(e.screenWidth());
    float h = static_cast<float>(e.screenHeight());
    // Keeps the visible width the same on every screen: 1080 x 1920 gives 324.9 / 0.5625 = 577.6
    // for the half height, so the width is 2 x 577.6 x 0.5625 = 649.8, just over the board's 10 x
    // 64 = 640.
    float size = 64980.0f / (w / h) / 200.0f;
    if (Camera* cam = Camera::main()) cam->orthographicSize = size;
    e.MarkChanged();
    if (bgObject) {
        Vec3 s = bgObject->localScale();
        // Multiplies the current scale, so a second call on the same background would compound it;
        // Start calls it once.
        bgObject->SetLocalScale({s.x * (size / 570.0f), s.y * (size / 570.0f), s.z});
    }
}

// Puts the score line in its opening state for the mode. modeNumberText serves three modes: target
// score, seconds left or moves left. The labels and boxes are used without a null check, so the
// scene must have set them.
void Main::setupGameMode() {
    bestScore = 0;
    score = 0;
    bestText->SetText("0");
    scoreText->SetText("0");
    switch (gameMode) {
        case GameMode::Classic:
            modeGo->SetActive(true);
            stageGo->SetActive(true);
            modeImage->setModeImage(GameMode::Classic);
            currentStage = 1;
            stageText->SetText(std::to_string(currentStage));
            targetScore = StageTarget(1);
            modeNumberText->SetText(std::to_string(targetScore));
            break;
        case GameMode::Timed:
            modeGo->SetActive(true);
            stageGo->SetActive(false);
            modeImage->setModeImage(GameMode::Timed);
            remainTime = timedGameDuration;
            modeNumberText->SetText(std::to_string(remainTime));
            break;
        case GameMode::Move:
            modeGo->SetActive(true);
            stageGo->SetActive(false);
            modeImage->setModeImage(GameMode::Move);
            remainMoves = moveGameCount;
            modeNumberText->SetText(std::to_string(remainMoves));
            break;
        case GameMode::OneStage:
            modeGo->SetActive(false);
            stageGo->SetActive(false);
            // The mode box is hidden here, so the score box takes its place.
            scoreGo->SetPosition(modeGo->position());
            break;
    }
}

void Main::startNewStage() {
    _cleared = _finished = _gameOver = stageCleared = false;
    // Taken before the stage's first pop, while score still holds only what earlier stages
    // brought.
    stage_start_score = score;
    StartCoroutine("routineForLayAllBlocks");
}

void Main::startOneStage() {
    _cleared = _finished = _gameOver = stageCleared = false;
    StartCoroutine("routineForLayAllBlocks");
}

void Main::startMoveGame() {
    _finished = _gameOver = false;
    remainMoves = moveGameCount;
    StartCoroutine("routineForLayAllBlocks");
}

void Main::startTimeGame() {
    _finished = _gameOver = false;
    remainTime = timedGameDuration;
    timer = 0;
    // The clock stays stopped through the start, so the lay-in does not use up the 60 seconds.
    SetTimedClock(false);
    StartCoroutine("routineForLayAllBlocks");
}

// Resumes a saved Classic run: the stage and score kept at its last stage clear.
void Main::startSavedStage() {
    // Has to precede ResumeRun, which derives the target and labels from the loaded stage and
    // score.
    loadStartGameState();
    ResumeRun();
}

void Main::ResumeRun() {
    targetScore = StageTarget(currentStage);
    stageText->SetText(std::to_string(currentStage));
    modeNumberText->SetText(std::to_string(targetScore));
    scoreText->SetText(std::to_string(score));
    // Changes the label only, not bestScore: with a best of 3000, a run resumed at 3500 shows
    // 3500, while an assisted one still shows 3000.
    if (score > bestScore && !assisted) bestText->SetText(std::to_string(score));
    startNewStage();
}

void Main::OnPauseButton() {
    log::Info("OnPauseButton");
    // A watched game never pauses: the pause popup would hold back its taps.
    if (watching) return;
    // Refused after the board has ended and during a lay-in.
    if (!_finished && !_onProcessing)
        if (PopupManager* popups = PopupManager::instance.get()) popups->showThisPop(pausePop, false);
}

void Main::OnHiddenButton() {
    // Once the game is finished this closes nothing, so a popup shown at the end stays up.
    if (!_finished)
        if (PopupManager* popups = PopupManager::instance.get()) popups->closeCurrentPopup();
}

void Main::OnSoundToggle(bool isOn) {
    log::Info(std::string("OnSoundToggle:") + log::Bool(isOn));
    // Inverted because the toggle is on when sound is off, as Awake sets it.
    SoundManager::instance()->setSountOn(!isOn);
}

void Main::OnApplicationPause(bool paused) {
    log::Info(std::string("OnApplicationPause : ") + log::Bool(paused));
    if (paused) saveCurrentState();
}

void Main::OnApplicationFocus(bool focused) {
    log::Info(std::string("OnApplicationFocus : ") + log::Bool(focused));
    // A loss of focus can come together with a pause, so saveCurrentState may run twice in a row
    // and must bear it.
    if (!focused) saveCurrentState();
}

void Main::OnDisable() {
    // Pairs with the banner shown in Awake; without an ad manager both do nothing.
    if (AdManager* ads = AdManager::instance.get()) ads->HideBannerAd();
}

void Main::OnDestory() {
    if (AdManager* ads = AdManager::instance.get()) ads->HideBannerAd();
}

}  // namespace tf
