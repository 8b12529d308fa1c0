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
    endBoard_.clear();
    if (watching) {
        // The kept game's own start: its draws, queued ones (a daily board) included.
        engine.random().SetState(watched_.random);
        watchNext_ = 0;
        watchHeldSeconds_ = 0;
    }
    gameLog_ = {};
    gameLog_.mode = gameMode;
    gameLog_.daily = dailyGame;
    gameLog_.day = dailyGame ? DaysFromCivil(dailyDate) : 0;
    gameLog_.random = engine.random().state();
}

void Main::KeepGame(const Result& result) {
    // Only a game that counts is kept (not an assisted or a watched one).
    if (!result.Counts() || !result.over) return;
    KeptReplay game = gameLog_;
    game.score = result.score;
    game.endTime = GameTime();
    game.board = EndBoard();
    for (const Move& m : session_.moves()) game.moves.push_back({KeptSteps(m.time) * kKeptStep, m.x, m.y, m.beforeRefill});
    if (game.moves.size() > kMaxKeptTaps || game.endTime / kKeptStep > kMaxTapFrame) return;  // too long to keep
    // A kept game is one the model alone plays to the same end.
    if (!game.Reproduces()) {
        trace::Emit("warn", trace::Quote("this game's moves do not reproduce its score on the model; it is not kept"));
        return;
    }
    // Untraced, as the statistics are (`dump replay SLOT` shows what is kept).
    KeepIfBetter(Records(), SlotOf(gameMode), game);
    if (dailyGame) KeepIfBetter(Records(), ReplaySlot::Daily, game);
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
    watchMatched_ = false;
    if (speedText) speedText->SetText("\u00d71");
    trace::Emit("watch", std::string("start ") + SlotName(WatchChoice::slot) + " mode=" + ModeName(watched_.mode) +
                             " score=" + std::to_string(watched_.score) + " taps=" + std::to_string(watched_.moves.size()));
}

double Main::WatchTime() const { return GameTime() - watchHeldSeconds_; }

void Main::PlayWatchedTaps() {
    if (watchOver_) return;
    // The kept game's taps all reached its board: while something covers the board
    // (an advert shown on a return to the foreground) the watched game waits, and its
    // timeline waits with it.
    if (!BoardTakesTapAtCell(WIDTH / 2, HEIGHT / 2)) {
        watchHeldSeconds_ += gameObject()->engine()->clock().deltaTime;
        return;
    }
    // Moves are played at their game times, so a frame that took no game time (the
    // window losing the focus) shifts nothing.
    const double now = WatchTime();
    while (watchNext_ < watched_.moves.size() && watched_.moves[watchNext_].time <= now + kWatchTolerance) {
        const Move m = watched_.moves[watchNext_++];
        trace::Emit("watch", "tap " + std::to_string(m.x) + " " + std::to_string(m.y));
        ShowTapRipple(m.x, m.y);
        OnClick(m.x, m.y);
    }
    // The kept game had shown its result by now: this one went another way.
    if (now > watched_.endTime + kWatchGraceSeconds + kWatchTolerance)
        ShowReplayMismatch(watched_.score, "no result " + trace::Num(kWatchGraceSeconds) + " s after the recorded end");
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
    watchMatched_ = true;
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
