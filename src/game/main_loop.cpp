// Main: the per-frame loop (back key, rolling score counter, Timed clock, input)
// and the touch handlers. Labels are rewritten only when their number changes.
#include <algorithm>
#include <cmath>

#include "frontend/popup_manager.h"
#include "game/main.h"
#include "platform/core/trace.h"
#include "platform/service_locator.h"
#include "platform/engine.h"

namespace tf {

void Main::Update() {
    Engine& engine = *gameObject()->engine();
    const FrameInput& input = engine.input();
    PopupManager* popups = PopupManager::instance.get();

    // 1. Back key (leaves a watched game at any time). A screen over everything
    // takes the key before it gets here (input/dispatch.h).
    if (watching) {
        if (input.GetKeyDown(KeyCode::Escape)) OnLeaveWatchButton();
    } else if (input.GetKeyDown(KeyCode::Escape)) {
        if (!popups || !popups->isPopuped())
            OnPauseButton();
        else if (popups->currentPopup.get() != gameOverPop)
            popups->closeCurrentPopup();
    }

    // 2. Rolling score counter: a fifth of what is pending per frame.
    if (_increaseScore >= 1) {
        auto step = static_cast<std::int32_t>(static_cast<float>(_increaseScore) * 0.2f);
        if (step < 1) step = 2;
        step = std::min(step, _increaseScore);
        score += step;
        scoreText->SetText(std::to_string(score));
        _increaseScore -= step;
        if (gameMode == GameMode::Classic && !stageCleared) checkStageCleared();
        if (score > bestScore && !assisted) {
            bestText->SetText(std::to_string(score));
            if (!scoreNewRecord) {
                scoreNewRecord = true;
                if (bestScore >= 1) showNewScoreFx();
            }
        }
    }

    // 3. Timed clock: at most one tick per frame; the rest carries over.
    if (gameMode == GameMode::Timed && timedGameStarted) {
        timer += Time::deltaTime();
        if (timer > timerInterval) {
            timer -= timerInterval;
            remainTime -= static_cast<std::int32_t>(timerInterval);
            if (tickStartTime > static_cast<float>(remainTime) && tickSoundResult == 0)
                tickSoundResult = Audio().Play("tick_tock", 1, 1);
            if (remainTime < 1) {
                if (tickSoundResult != 0) Audio().Stop(tickSoundResult);
                tickSoundResult = 0;
                remainTime = 0;
                session_.TimeUp();
                _finished = true;
                SetTimedClock(false);
                StartCoroutine("TimedGameFinished");
            }
            modeNumberText->SetText(std::to_string(remainTime));
        }
    }

    // 4. Input by platform; a watched game takes its recorded taps instead, here,
    // where the player's taps reached the game.
    if (watching) {
        PlayWatchedTaps();
        return;
    }
    switch (engine.platform) {
        case RuntimePlatform::OSXEditor:
            if (input.mouseUp) HandleTouchEnded({input.mousePosition.x, input.mousePosition.y});
            break;
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhonePlayer:
            if (!input.touches.empty()) {
                const Touch& t = input.touches.front();
                Finger f{t.position.x, t.position.y};
                switch (t.phase) {
                    case TouchPhase::Began: HandleTouchBegan(f); break;
                    case TouchPhase::Moved: HandleTouchMoved(f); break;
                    case TouchPhase::Ended: HandleTouchEnded(f); break;
                    case TouchPhase::Canceled: HandleTouchCanceled(f); break;
                    case TouchPhase::Stationary: break;
                }
            }
            break;
        default: {
            Finger f{input.mousePosition.x, input.mousePosition.y};
            if (input.mouseDown)
                HandleTouchBegan(f);
            else if (input.mouseUp)
                HandleTouchEnded(f);
            else if (input.mouseHeld)
                HandleTouchMoved(f);
            break;
        }
    }
}

// Without input, Update changes something only while points are pending (every
// frame) or when the Timed clock's next second is complete.
double Main::SecondsUntilUpdateNeeded() const {
    if (_increaseScore >= 1) return 0;
    double due = kNothingDue;
    if (watching && !watchOver_) {
        // The next watched move, or the time by which the kept game had its result;
        // the frame before it is the one to wake for.
        const double at = watchNext_ < watched_.moves.size() ? watched_.moves[watchNext_].time
                                                              : watched_.endTime + kWatchGraceSeconds + kKeptStep;
        const double wait = at - WatchTime() - kKeptStep;
        if (wait <= kWatchTolerance) return 0;
        due = wait;
    }
    if (gameMode == GameMode::Timed && timedGameStarted)
        due = std::min(due, std::max(0.0, static_cast<double>(timerInterval) - static_cast<double>(timer)));
    return due;
}

void Main::SetTimedClock(bool running) {
    if (running != timedGameStarted) trace::Emit("timed-clock", running ? "start" : "stop");
    timedGameStarted = running;
}

void Main::HandleTouchBegan(Finger) {}
void Main::HandleTouchMoved(Finger) {}
void Main::HandleTouchCanceled(Finger) {}

// The one gate of board moves, for the pointer, the keyboard's cursor, the hint
// and a watched game: the board takes a tap where the hit test finds its press
// surface on top, so a popup (its catcher covers the screen), the consent form,
// an advert or a button over the board takes the tap instead.
bool Main::BoardTakesTapAt(Vec2 screen) const {
    Engine& engine = *gameObject()->engine();
    return boardSurface && engine.PressTarget(screen) == boardSurface;
}

bool Main::BoardTakesTapAtCell(int x, int y) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    Vec3 at = cam->WorldToScreenPoint(CellPosition(x, y, 0) + Vec3{BLOCK_SIZE / 2, BLOCK_SIZE / 2, 0});
    return BoardTakesTapAt({at.x, at.y});
}

void Main::HandleTouchEnded(Finger f) {
    if (watching) return;  // the keyboard's board cursor too
    if (!BoardTakesTapAt({f.x, f.y})) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Vec3 world = cam->ScreenToWorldPoint({f.x, f.y, 0});
    int column = static_cast<int>(std::floor((world.x + BLOCK_SIZE * static_cast<float>(WIDTH / 2)) / BLOCK_SIZE));
    int row = static_cast<int>(std::floor((world.y + BLOCK_SIZE * static_cast<float>(HEIGHT / 2)) / BLOCK_SIZE));
    OnClick(column, row);
}

}  // namespace tf
