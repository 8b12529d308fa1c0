// Main: the game scene's controller. The rules of a game live in its session model
// (`session()`, rules/session.h): the board, the score at the pop, the mode's
// counters, the board's end, the clearing bonus and the result. Main turns what the
// model says into block objects, tweens, sounds and effects, rolls the score line
// towards the model's score as the flying numbers land, and hands the one Result to
// every record. It owns the board's objects and the flags of one visit of the game
// scene. Its operations are spread over several files by topic:
//   main.cpp          creation, start, modes, board starts, buttons, app events
//   main_board.cpp    the grid, group finding, selection, board-end test
//   main_pop.cpp      popping, scoring, falling, column closing, refill
//   main_bonus.cpp    the clearing bonus at the end of a board
//   main_loop.cpp     the per-frame loop and touch input
//   main_stage.cpp    Classic stages and the stage-clear icon
//   main_end.cpp      game end, results, restart, back to the title
//   main_store.cpp    saved data and best scores
//   main_records.cpp  statistics of play and the daily board (beside the modes)
//   main_watch.cpp    each game's log of taps, kept when best, and watching a kept game
//   main_lay_in.cpp   the intro panel and the board's lay-in
//   main_effects.cpp  bursts, flying score numbers, the group's total, praise
//   main_services.cpp leaderboards, achievements, the interstitials between stages
// Flags that keep the player out while a sequence runs: userInputEnabled (a pop
// moves blocks), _finished (board or game ended), _onProcessing (a lay-in runs;
// refuses only the pause button), _gameOver (the end sequence has begun).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/block.h"
#include "rules/board.h"
#include "rules/session.h"
#include "game/kept_replay.h"
#include "game/types.h"
#include "platform/audio/audio_service.h"
#include "platform/core/behaviour.h"
#include "platform/render/components.h"
#include "shared/calendar.h"
#include "shared/play_choice.h"
#include "shared/store_keys.h"

namespace tf {

class ModeImage;
class Fading;

class Main : public Behaviour, public PrefKeys {
public:
    // ---- process-wide values
    static constexpr std::int32_t WIDTH = 10;
    static constexpr std::int32_t HEIGHT = 10;
    static constexpr float BLOCK_SIZE = 64;
    static constexpr float block_move_time = 0.3f;
    static constexpr float block_rearrange_time = 0.5f;
    static constexpr float block_fx_time = 1.0f;
    static constexpr float score_move_time = 0.7f;
    // The title's choice: these name the process-wide values of PlayChoice.
    static inline GameMode& gameMode = PlayChoice::gameMode;
    static inline bool& continueMode = PlayChoice::continueMode;

    // ---- constants
    static constexpr std::int32_t timedGameDuration = 60;
    static constexpr std::int32_t moveGameCount = 40;
    static constexpr std::int32_t goodBubbleCount = 8;
    static constexpr std::int32_t excellentBubbleCount = 12;
    static constexpr std::int32_t awesomeBubbleCount = 16;
    static constexpr std::int32_t unbelievableBubbleCount = 20;
    // Named as the store's key, but the store is keyed by its own setting (a
    // per-device secret), so nothing hands this to it.
    static constexpr const char* prefsEncryptionKey = "tilefall prefs ky";
    static const std::string LEADERBOARD_CLASSIC_ID, LEADERBOARD_TIMED_ID, LEADERBOARD_MOVES_ID,
        LEADERBOARD_1STAGE_ID, ACHIEVEMENT_CLEANUP_ID, ACHIEVEMENT_MEGASHOT_ID, ACHIEVEMENT_SEMIPRO_ID,
        ACHIEVEMENT_PRO_ID, ACHIEVEMENT_MASTER_ID;

    // ---- fields, in declaration order (scene-configured references are set by the scene)
    GameObject *block_blue = nullptr, *block_green = nullptr, *block_purple = nullptr, *block_red = nullptr,
               *block_yellow = nullptr;
    std::int32_t adCalled = 0;
    std::int32_t adFrequency = 3;
    std::int32_t score = 0;
    std::int32_t bestScore = 0;
    bool scoreNewRecord = false;
    std::int32_t currentStage = 0;
    bool stageCleared = false;
    std::int32_t targetScore = 0;
    std::int32_t remainMoves = 0;
    std::int32_t remainTime = 0;
    float timer = 0;
    bool timedGameStarted = false;
    float timerInterval = 1.0f;
    GameObject* bubbleFxPrefab = nullptr;
    GameObject* scoreFxPrefab = nullptr;
    GameObject* scoreBigFxPrefab = nullptr;
    GameObject* excellentPsPrefab = nullptr;
    GameObject* clearedPsPrefab = nullptr;
    GameObject* pausePop = nullptr;
    GameObject* gameOverPop = nullptr;
    GameObject* bonusScoreGo = nullptr;
    GameObject* stageInfoGo = nullptr;
    GameObject* stageClearGo = nullptr;
    GameObject* bgObject = nullptr;
    TextLabel* scoreText = nullptr;
    TextLabel* bestText = nullptr;
    ModeImage* modeImage = nullptr;
    TextLabel* modeNumberText = nullptr;
    TextLabel* stageText = nullptr;
    Toggle* soundToggle = nullptr;
    GameObject* modeGo = nullptr;
    GameObject* stageGo = nullptr;
    GameObject* scoreGo = nullptr;
    Image* resultImageGo = nullptr;
    Image* extraPopImageGo = nullptr;
    Sprite goodSprite, excellentSprite, awesomeSprite, unbelievableSprite;
    Sprite clearTextSprite, failedTextSprite, nomoremoveTextSprite, timeoverTextSprite;
    std::int32_t _increaseScore = 0;
    bool userInputEnabled = true;
    bool _cleared = false;
    bool _finished = false;
    bool _gameOver = false;
    bool _onProcessing = false;
    std::int32_t stage_start_score = 0;
    std::string bgm_name = "casual menu loop";
    // _blocks[x][y]: column x from the left, row y from the bottom; empty or a block.
    std::vector<std::array<Ref<Block>, HEIGHT>> _blocks;
    SoundHandle tickSoundResult = 0;
    float tickStartTime = 10;
    std::int32_t tickStartRemainMove = 5;
    float _block_z_value = 80;
    // A hint was shown in this game: its score is no best score and is not submitted.
    bool assisted = false;
    GameObject* assistedMark = nullptr;  // the game-over popup's "ASSISTED" line
    // Moves on whenever blocks are laid in, popped or cleared: a hint asked for an
    // older board is dropped.
    std::uint64_t boardGeneration = 0;
    // The board's press surface (scene-configured): under everything else that takes
    // presses, so what covers the board takes a tap by being above it.
    GameObject* boardSurface = nullptr;
    // The one gate of board moves (pointer, keyboard, hint, a watched game): a tap
    // at this screen point, or on this cell, reaches the board.
    bool BoardTakesTapAt(Vec2 screen) const;
    bool BoardTakesTapAtCell(int x, int y) const;
    // The view's answer to a second tap on a lone selected block (a shake); game
    // rules do not depend on it.
    std::function<void(int, int)> onCannotPop;

    Main();

    // ---- lifecycle
    void Awake() override;
    void Start() override;
    void Update() override;
    double SecondsUntilUpdateNeeded() const override;
    void OnApplicationPause(bool paused) override;
    // Focus lost: play stops and progress is saved as for a pause; not a return to the foreground.
    void OnApplicationFocus(bool focused) override;
    void OnDisable() override;
    void OnDestory();

    // ---- modes and board starts
    void ApplyCameraOrthSize();
    void setupGameMode();
    void startNewStage();
    void startOneStage();
    void startMoveGame();
    void startTimeGame();
    void startSavedStage();
    void OnPauseButton();
    void OnHiddenButton();
    void OnSoundToggle(bool isOn);

    // ---- board
    GameObject* GetRandomBlock();
    GameObject* BlockTemplate(int colour) const;
    static std::array<Index, 4> GetNeighbours(Index current);
    static Vec3 CellPosition(int x, int y, float z);
    Block* BlockAt(int x, int y) const;
    // The colours on the board now, as the pure model that every rule of play runs on.
    Board BoardModel() const;
    void OnClick(int x, int y);
    void CancelAllOtherSelectedBlocks();
    void SelectThisBlock(int x, int y);
    std::vector<Index> GetAdjacentBlocks(int x, int y) const;
    bool CheckStageFinished() const;

    // ---- popping
    // The pop the session model made of the tap at (x, y), shown block by block.
    Routine PopThisBlock(int x, int y, MoveOutcome move);
    static std::int32_t ScoreByBlockCount(std::int32_t blockCount);
    void IncreaseScore(std::int32_t increaseScore);
    void fillEmptyBlocks();
    void blockDropEnded();
    Routine calculateBonusScore();

    // ---- per-frame input
    void HandleTouchBegan(Finger f);
    void HandleTouchMoved(Finger f);
    void HandleTouchEnded(Finger f);
    void HandleTouchCanceled(Finger f);

    // ---- stages
    static std::int32_t getTargetScore(std::int32_t _stage);
    // The ranges a run's stage and score are read into from a store or a kept game: a
    // run far beyond anything played, with no arithmetic on them near overflow.
    static constexpr std::int32_t kLargestStoredStage = 100000;
    static constexpr std::int32_t kLargestStoredRunScore = 1000000000;
    void checkStageCleared();
    Routine routineForStageClear();
    void removeStageClearIcon();
    void goToNextStage();
    void rememberStageClearedInfo();
    Routine routineNextStage();

    // ---- game end
    Routine ClassicGameFinished();
    Routine OneStageGameFinished();
    Routine MoveGameFinished();
    Routine TimedGameFinished();
    void recordScore();
    void recordScore(const Result& result);
    void showGameScore();
    void showNewScoreFx();
    void RestartGame();
    void Restart();
    void ClearAll();
    void GotoMainMenu();
    void LoadMainMenu();
    Routine FadeToMainScene();

    // ---- saved data
    void saveCurrentState();
    void saveClassicData();
    bool isExistClassicData() const;
    void clearClassicData();
    void loadBestScore();
    void loadStartGameState();
    // A hint was shown: this game (and a Classic run, also when continued later) is assisted.
    void MarkAssisted();
    // A Classic run starts assisted only when it continues one that was.
    void LoadClassicAssisted(bool continuing);

    // ---- lay-in and effects
    Routine routineForLayAllBlocks();
    void showGoodTextEffect(const std::string& _text);
    Routine routineForGoodTextEffect();
    Routine ShowGoodPopEffect(std::int32_t blockCount);
    Routine ShowScoreParticle(std::int32_t score, Vec3 pos);
    Routine ShowScoreFx(std::int32_t score, Vec3 pos);
    static Color getColorForBubbleColor(std::int32_t _colorIndex);
    void PopBubbleFx(Vec3 pos, std::int32_t bubbleColor);
    void PopExcellentFx();

    // ---- services
    void showFullBannerFrequently();
    void submitGameScore(const Result& result);
    void CheckAchievement(std::int32_t popBlocksCount, std::int32_t score);
    void OpenAchievement(const std::string& achievementId);

    // ---- statistics and the daily board (beside the modes: none of them changes play)
    GameObject* dailyGo = nullptr;          // the score line's daily box: date and par
    TextLabel* dailyDateText = nullptr;
    TextLabel* parText = nullptr;
    GameObject* dailyResultGo = nullptr;    // the game-over popup's result line and copy button
    TextLabel* dailyResultText = nullptr;
    bool dailyGame = false;
    CivilDate dailyDate{};
    std::int32_t dailyPar = 0;
    std::string DailyResult() const;        // the line the copy button copies
    void OnCopyResultButton();

    // ---- watching a kept game: the scene plays it again from its log of taps, and
    // nothing of it is recorded (no best score, statistics, kept game, leaderboard,
    // achievement or saved Classic run)
    bool watching = false;
    GameObject* watchBarGo = nullptr;      // the leave and speed buttons under the board
    TextLabel* speedText = nullptr;
    GameObject* watchResultPop = nullptr;  // the watched game's end, or that it does not match
    GameObject* rippleFxPrefab = nullptr;  // where a watched tap lands
    GameObject* pauseButtonGo = nullptr;
    int watchSpeed = 1;                    // frames run for each drawn frame: 1, 2 or 4
    // After the recorded end, a result that has not come is a mismatch.
    static constexpr double kWatchGraceSeconds = 2.0;
    // A watched move is played in the frame whose game time is its own, to within this.
    static constexpr double kWatchTolerance = kKeptStep / 2;
    void OnLeaveWatchButton();
    bool watchOver() const { return watchOver_; }
    bool watchMatched() const { return watchMatched_; }  // the watched game reached the kept result
    void OnSpeedButton();
    // Stops the game and says, instead of a result, that it did not play as recorded
    // (a watched game, or a replay file played in the window).
    void ShowReplayMismatch(std::int32_t recordedScore, const std::string& why);
    // A ripple where a watched tap lands (also a replay file's taps in the window).
    void ShowTapRipple(int x, int y);
    // The board as a kept game records it: rows top first joined by '/', '.' for empty.
    std::string BoardText() const;
    // The board the game ended on: a Classic or OneStage board when it ended, before
    // its clearing bonus takes blocks away; a Timed or Move board at the result.
    std::string EndBoard() const { return endBoard_.empty() ? BoardText() : endBoard_; }
    // The board's blocks (and the stage and score) were put in place from outside (a
    // test, a tool): the rules take them as they are.
    void BoardReplaced() {
        session_.ReplaceBoard(BoardModel());
        session_.ReplaceRun(gameMode == GameMode::Classic ? currentStage : 1, score + _increaseScore);
    }
    // The game being played, as the rules see it.
    const Session& session() const { return session_; }
    // This game's start beside the session's: its daily day and whole random state.
    const KeptReplay& gameLog() const { return gameLog_; }
    // The one result every record takes. A game not over (left or restarted half-way)
    // has the score counted in so far, what the player saw.
    Result GameResult() const;
    // Game seconds since this game's start: the time its moves are kept with.
    double GameTime() const;

    // Starts or stops the Timed clock (timedGameStarted); traced when it changes.
    void SetTimedClock(bool running);
    // For tests and tools: routines of play still running.
    bool popRunning() const { return popsRunning_ > 0; }
    // The store key of the current mode's best score (empty for an unknown mode).
    std::string BestScoreKey() const;

private:
    void StartMode();
    void StopGameLeftovers();
    Routine EndWithBanner(Sprite text, float delayFirst);
    Routine ResultStep();  // every end's last step: the result once the points are counted in
    static AudioService& Audio();
    void ForgetEffect(GameObject* go);

    void BeginGameRecords();   // each game's start: its counters, and the daily board
    void FinishGameRecords(const Result& result);  // each game's result: statistics and the daily records
    void ShowDailyBox();
    void BeginGameLog();   // after the records' start: the random state the game starts from
    void BeginSession();   // once the mode's start has set the stage and score
    void KeepGame(const Result& result);  // at the result: kept when it is the best of its mode (or the day's)
    void ShowRefill(const std::vector<FilledCell>& cells);
    void ShowSelection(const std::vector<Index>& cells);
    // Runs a session call that may draw, on the engine's own generator (its state and
    // queue are handed in before and taken back after, so both see one stream).
    template <class Call>
    auto Drawing(Call call) {
        DrawsIn();
        auto result = call();
        DrawsOut();
        return result;
    }
    void DrawsIn();
    void DrawsOut();
    void StartWatching();
    void PlayWatchedTaps();
    void ShowWatchResult();
    void ResumeRun();      // a Classic run from currentStage and score
    void SetCopyCaption(const std::string& caption);

    int popsRunning_ = 0;
    std::int32_t gameBlocksLeft_ = 0;
    double gameStartTime_ = 0;
    KeptReplay gameLog_;   // the start of this game beside the session's: daily day, whole random state
    Session session_;
    std::optional<BoardEnd> boardEnd_;  // the ended board the clearing bonus shows
    KeptReplay watched_;
    std::size_t watchNext_ = 0;
    double watchHeldSeconds_ = 0;  // game time the watched game waited with its board covered
    double WatchTime() const;      // the watched game's own time so far
    bool watchOver_ = false;
    bool watchMatched_ = false;
    std::string endBoard_;  // a Classic or OneStage board as it ended, before its clearing bonus
    std::vector<Ref<GameObject>> liveEffects_;  // flying and big score numbers still on screen
    Vec3 modeNumberRest_{};
    bool modeNumberRestKnown_ = false;
    Vec3 resultRestPosition_{};
    bool resultRestKnown_ = false;
};

}  // namespace tf
