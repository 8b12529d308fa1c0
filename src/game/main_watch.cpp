// Main: every game's log (the random state it starts from and each board tap),
// kept in the records store when it is the best of its mode or of the daily board,
// and watching a kept game: its taps fed in again, frame for frame, where the
// player's taps reach the game, so the same code plays the same game.
#include "frontend/popup_manager.h"
#include "game/daily.h"
#include "game/main.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/engine.h"
#include "platform/service_locator.h"

namespace tf {

std::string Main::BoardText() const {
    std::string text;
    for (const std::string& row : BoardModel().Rows()) text += (text.empty() ? "" : "/") + row;
    return text;
}

void Main::BeginGameLog() {
    Engine& engine = *gameObject()->engine();
    gameStartFrame_ = engine.frameCount();
    endBoard_.clear();
    if (watching) {
        // The kept game's own start: its draws, queued ones (a daily board) included.
        engine.random().SetState(watched_.random);
        watchNext_ = 0;
        watchHeldFrames_ = 0;
        return;
    }
    gameLog_ = {};
    gameLogFull_ = false;
    gameLog_.mode = gameMode;
    gameLog_.daily = dailyGame;
    gameLog_.day = dailyGame ? DaysFromCivil(dailyDate) : 0;
    gameLog_.random = engine.random().state();
}

void Main::LogTap(int x, int y) {
    // A tap off the board changes nothing, so it need not be kept.
    if (watching || x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return;
    const std::uint64_t frame = gameObject()->engine()->frameCount() - gameStartFrame_;
    if (gameLog_.taps.size() >= kMaxKeptTaps || frame > static_cast<std::uint64_t>(kMaxTapFrame)) {
        gameLogFull_ = true;
        return;
    }
    gameLog_.taps.push_back({static_cast<std::int32_t>(frame), x, y});
}

void Main::KeepGame() {
    // An assisted game is no best game, so it is not kept as one.
    if (watching || assisted) return;
    const std::uint64_t end = gameObject()->engine()->frameCount() - gameStartFrame_;
    if (gameLogFull_ || end > static_cast<std::uint64_t>(kMaxTapFrame)) return;  // too long to keep
    gameLog_.score = score;
    gameLog_.endFrame = static_cast<std::int32_t>(end);
    gameLog_.board = EndBoard();
    // Untraced, as the statistics are (`dump replay SLOT` shows what is kept).
    KeepIfBetter(Records(), SlotOf(gameMode), gameLog_);
    if (dailyGame) KeepIfBetter(Records(), ReplaySlot::Daily, gameLog_);
}

void Main::StartWatching() {
    Engine& engine = *gameObject()->engine();
    engine.framesPerDraw = 1;
    watchSpeed = 1;
    watching = WatchChoice::replay.has_value();
    if (watchBarGo) watchBarGo->SetActive(watching);
    if (pauseButtonGo) pauseButtonGo->SetActive(!watching);
    if (!watching) return;
    watched_ = *WatchChoice::replay;
    WatchChoice::replay.reset();  // the next game scene plays as usual
    gameMode = watched_.mode;
    continueMode = false;
    watchOver_ = false;
    if (speedText) speedText->SetText("\u00d71");
    trace::Emit("watch", std::string("start ") + SlotName(WatchChoice::slot) + " mode=" + ModeName(watched_.mode) +
                             " score=" + std::to_string(watched_.score) + " taps=" + std::to_string(watched_.taps.size()));
}

std::uint64_t Main::WatchFrame() const {
    return gameObject()->engine()->frameCount() - gameStartFrame_ - watchHeldFrames_;
}

void Main::PlayWatchedTaps() {
    if (watchOver_) return;
    // The kept game's taps all reached its board: while something covers the board
    // (an advert shown on a return to the foreground) the watched game waits.
    if (!BoardTakesTapAtCell(WIDTH / 2, HEIGHT / 2)) {
        ++watchHeldFrames_;
        return;
    }
    const std::uint64_t now = WatchFrame();
    while (watchNext_ < watched_.taps.size() && static_cast<std::uint64_t>(watched_.taps[watchNext_].frame) <= now) {
        const KeptTap t = watched_.taps[watchNext_++];
        trace::Emit("watch", "tap " + std::to_string(t.x) + " " + std::to_string(t.y));
        ShowTapRipple(t.x, t.y);
        OnClick(t.x, t.y);
    }
    // The kept game had shown its result by now: this one went another way.
    if (now > static_cast<std::uint64_t>(watched_.endFrame) + kWatchGraceFrames)
        ShowReplayMismatch(watched_.score, "no result " + std::to_string(kWatchGraceFrames) + " frames after the recorded end");
}

void Main::ShowTapRipple(int x, int y) {
    if (!rippleFxPrefab) return;
    const Vec3 at = CellPosition(x, y, 0) + Vec3{BLOCK_SIZE / 2, BLOCK_SIZE / 2, -2};
    GameObject* ripple = Instantiate(rippleFxPrefab, at);
    ripple->SetLocalScale(Vec3{0.6f, 0.6f, 1});
    DOScale(ripple, 1.5f, 0.45f);
    if (auto* g = ripple->GetComponent<Graphic>()) DOFade(g, 0, 0.45f).SetEase(Ease::InQuad);  // bright, then gone
    Destroy(ripple, 0.5f);
}

namespace {
void SetLabel(GameObject* root, const char* name, const std::string& text) {
    if (GameObject* go = root ? root->Find(name) : nullptr)
        if (auto* label = go->GetComponent<TextLabel>()) label->SetText(text);
}
}  // namespace

void Main::ShowWatchResult() {
    if (watchOver_) return;
    const std::string played = EndBoard();
    if (score != watched_.score || played != watched_.board) {
        ShowReplayMismatch(watched_.score, "recorded " + std::to_string(watched_.score) + " points, played " + std::to_string(score) +
                         (played == watched_.board ? "" : "; the boards differ"));
        return;
    }
    watchOver_ = true;
    trace::Emit("watch", "reproduced score=" + std::to_string(score) + " board=" + played);
    SetLabel(watchResultPop, "Watch Caption", "SCORE");
    SetLabel(watchResultPop, "Watch Score", GroupedNumber(score));
    SetLabel(watchResultPop, "Watch Message", "The kept game, played again");
    if (PopupManager* popups = PopupManager::instance.get()) popups->showThisPop(watchResultPop, false);
}

void Main::ShowReplayMismatch(std::int32_t recordedScore, const std::string& why) {
    if (watchOver_) return;
    watchOver_ = true;
    // The game plays on no further, and its number is not shown as the kept game's.
    StopGameLeftovers();
    _finished = true;
    trace::Emit("warn", trace::Quote("This replay does not match its recorded score: " + why));
    SetLabel(watchResultPop, "Watch Caption", "RECORDED SCORE");
    SetLabel(watchResultPop, "Watch Score", GroupedNumber(recordedScore));
    SetLabel(watchResultPop, "Watch Message", "This replay does not match its recorded score");
    if (PopupManager* popups = PopupManager::instance.get()) {
        if (popups->isPopuped()) popups->closeCurrentPopup();
        popups->showThisPop(watchResultPop, false);
    }
}

void Main::OnSpeedButton() {
    if (!watching) return;
    watchSpeed = watchSpeed >= 4 ? 1 : watchSpeed * 2;
    gameObject()->engine()->framesPerDraw = watchSpeed;
    if (speedText) speedText->SetText("\u00d7" + std::to_string(watchSpeed));
    trace::Emit("watch", "speed " + std::to_string(watchSpeed));
}

void Main::OnLeaveWatchButton() {
    if (!watching || IsInvoking("LoadMainMenu") || IsRunning("FadeToMainScene")) return;
    watchOver_ = true;
    gameObject()->engine()->framesPerDraw = 1;
    trace::Emit("watch", "leave");
    if (PopupManager* popups = PopupManager::instance.get(); popups && popups->isPopuped()) popups->closeCurrentPopup();
    GotoMainMenu();
}

}  // namespace tf
