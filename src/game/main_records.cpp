// Main: what each game leaves beside the modes: the statistics of play, and on the
// daily board its par, its result line and the day's records.
#include <algorithm>
#include <vector>

#include "game/daily.h"
#include "game/main.h"
#include "game/statistics.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "platform/service_locator.h"

namespace tf {

void Main::BeginGameRecords() {
    Engine& engine = *gameObject()->engine();
    gameBlocksLeft_ = 0;
    gameStartTime_ = engine.clock().time;
    if (dailyResultGo) dailyResultGo->SetActive(false);
    dailyGame = watching ? watched_.daily : DailyChoice::active && gameMode == GameMode::OneStage;
    if (!dailyGame) {
        BeginGameLog();
        return;
    }
    dailyDate = watching ? CivilFromDays(watched_.day) : DailyChoice::date;
    const Board board = DailyBoard(dailyDate);
    dailyPar = DailyPar(board);
    // The lay-in draws the colours column by column from the left, each from the
    // bottom up: queued in that order, they lay exactly the day's board.
    std::vector<int> colours;
    for (int x = 0; x < WIDTH; ++x)
        for (int y = 0; y < HEIGHT; ++y) colours.push_back(board.at(x, y));
    engine.random().ClearQueue();
    engine.random().QueueInts(colours);
    log::Info("Daily board " + FormatDate(dailyDate) + " par " + std::to_string(dailyPar));
    SetCopyCaption("Copy");
    ShowDailyBox();
    BeginGameLog();
}

void Main::ShowDailyBox() {
    if (!dailyGo) return;
    dailyGo->SetActive(true);
    // The score box leaves the middle of the line (OneStage's place for it) for the
    // place across from the daily box.
    if (scoreGo) {
        const Vec3 across = dailyGo->position();
        scoreGo->SetPosition({-across.x, across.y, scoreGo->position().z});
    }
    if (dailyDateText) dailyDateText->SetText("DAILY " + FormatDate(dailyDate));
    if (parText) parText->SetText("PAR " + GroupedNumber(dailyPar));
}

// Every record takes the game's one Result and the one rule of what counts
// (Result::Counts): a game that does not count changes no statistic, no daily
// record and no kept game; its daily card still shows how it went.
void Main::FinishGameRecords(const Result& result) {
    DailyRecord day = LoadDaily(Records());
    if (result.Counts()) {
        GameSummary game;
        game.mode = result.mode;
        game.score = result.score;
        game.biggestGroup = result.biggestGroup;
        game.boardsCleared = result.boardsEmptied;
        // The stage the run failed on was not passed (a continued run counts its earlier stages).
        game.stagesCleared = result.mode == GameMode::Classic ? std::max(0, result.stage - 1) : 0;
        game.seconds = GameTime();
        KeepGame(result);  // saved with the statistics
        RecordGame(Records(), game);
        if (dailyGame) day = RecordDaily(Records(), dailyDate, result.score);
    }
    if (!dailyGame) return;
    if (dailyResultText) dailyResultText->SetText(DailyResult());
    if (GameObject* streak = dailyResultGo ? dailyResultGo->Find("Daily Streak") : nullptr)
        if (auto* text = streak->GetComponent<TextLabel>())
            text->SetText("Today's best " + GroupedNumber(DailyBestOf(day, DaysFromCivil(dailyDate), result)) +
                          " \u00b7 streak " + std::to_string(day.streak) + (day.streak == 1 ? " day" : " days"));
    if (dailyResultGo) dailyResultGo->SetActive(true);
}

std::string Main::DailyResult() const { return DailyResultLine(dailyDate, score, dailyPar, gameBlocksLeft_); }

void Main::OnCopyResultButton() {
    if (!dailyGame) return;
    // "Copied" only once the clipboard has the line; the game may have left the
    // scene by the time a slow clipboard answers.
    Ref<Main> self(this);
    gameObject()->engine()->SetClipboardText(DailyResult(), [self](bool copied) {
        if (self) self->SetCopyCaption(copied ? "Copied" : "Not copied");
    });
}

void Main::SetCopyCaption(const std::string& caption) {
    if (GameObject* label = dailyResultGo ? dailyResultGo->Find("Copy Result Button/Label") : nullptr)
        if (auto* text = label->GetComponent<TextLabel>()) text->SetText(caption);
}

}  // namespace tf
