// Session: one game as a value — the board, the mode and its counters, the score
// at the pop, the clearing bonus, the end of the game and its one Result. No
// engine, no clock of its own: it takes moves (a tapped cell, with the game time at
// which it was taken) and game events (a board laid, a refill shown, the Timed clock
// running out), and says what happened. The game scene turns what it says into
// objects, tweens and sounds; a replay checker or a server plays a kept game on it
// alone: seed + moves -> Result.
//
// Rules, in the order a tap meets them:
//   - a game that is over takes no move;
//   - the board of a new stage is laid at its first need (LayBoard, or the next move);
//   - a refill still owed by the last Timed or Move pop is made first, unless the tap
//     came before it (Move::beforeRefill) and selects;
//   - a tap on an empty cell or off the board is refused;
//   - a tap on a selected block pops its group (now, however it grew) when it has two
//     or more blocks; a lone selected block cannot be popped;
//   - any other tap selects the tapped block's group (a lone block too).
// A pop scores GroupPoints(n) at once. Classic and OneStage test the board's end
// after each pop: the clearing bonus is paid at once, then a Classic run whose score
// reached its stage's target goes on to the next stage (its board laid later),
// anything else ends the game. Timed and Move owe a refill after each pop; Move
// ends after its fortieth; Timed ends when told the clock ran out.
//
// Draws: the session draws its boards from its own copy of the game's generator
// (the state given at the start), column by column from the left, each from the
// bottom up; a laid board first draws each column's sideways offset (a float) and
// then its ten colours. The game scene hands its generator in and takes it back
// around every call that draws (draws() / setDraws()), so both see one stream.
//
//   GameStart start{GameMode::OneStage, drawsAtStart};
//   Session s(start);
//   s.Tap({1.5, 3, 4});                 // selects
//   MoveOutcome o = s.Tap({2.0, 3, 4}); // pops: o.pop, o.points, o.boardEnd
//   Result r = s.result();
//   Verdict v = PlayGame(start, moves); // a kept game checked on the model alone
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/draws.h"
#include "rules/game_mode.h"

namespace tf {

inline constexpr int kBoardSide = 10;
inline constexpr int kColours = 5;

// Where a game starts: the mode, the generator's whole state (queued draws
// included), and for a continued Classic run the stage and score it resumes.
struct GameStart {
    GameMode mode = GameMode::Classic;
    Draws::State draws;
    std::int32_t startStage = 1;
    std::int32_t startScore = 0;
    friend bool operator==(const GameStart&, const GameStart&) = default;
};

// A tap the game took: game seconds since the game's start, and the cell.
// `beforeRefill`: the tap came while the last Timed or Move pop's refill was still to
// come (its columns were still sliding together) and selected a group on the board
// without the new blocks; any other tap meets the board with its refill made.
struct Move {
    double time = 0;
    std::int32_t x = 0, y = 0;
    bool beforeRefill = false;
    friend bool operator==(const Move&, const Move&) = default;
};

// A board laid in: its colours and each column's sideways start offset.
struct LaidBoard {
    Board board{kBoardSide, kBoardSide};
    std::vector<float> columnOffsets;
};

struct FilledCell {
    Index cell;
    int colour = 0;
};

// A Classic or OneStage board with no group of two left.
struct BoardEnd {
    std::vector<Index> left;     // the blocks left, in scan order
    std::int32_t bonus = 0;      // ClearingBonus(left.size())
    bool emptied = false;        // no block was left
    bool stageCleared = false;   // Classic: the run goes on to the next stage
    std::string board;           // the board as it ended (before the bonus takes its blocks)
};

struct MoveOutcome {
    enum class Kind { Refused, Selected, CannotPop, Popped };
    Kind kind = Kind::Refused;
    std::vector<FilledCell> refilledFirst;  // the refill owed by the previous pop, made first
    std::vector<Index> selected;            // Selected: the group now selected
    BoardPop pop;                           // Popped: cells in pop order, falls, shifts
    std::int32_t points = 0;                // Popped: GroupPoints(pop.size())
    std::optional<BoardEnd> boardEnd;       // Popped, Classic and OneStage
    std::int32_t movesLeft = 0;             // Move: pops left after this one
    bool gameOver = false;                  // this move ended the game
};

// A game's result: what every record (best score, statistics, daily record, kept
// game, leaderboard) takes, and what a kept game must reproduce.
struct Result {
    GameMode mode = GameMode::Classic;
    bool over = false;                 // the game reached its end (not left half-way)
    std::int32_t score = 0;            // everything, a continued run's start score included
    std::int32_t startStage = 1, startScore = 0;
    std::int32_t stage = 1;            // Classic: the stage the run ended on
    std::int32_t stagesCleared = 0;    // Classic: stages passed in this game
    std::int32_t boardsEmptied = 0;
    std::int32_t biggestGroup = 0;
    std::int32_t blocksLeft = 0;       // on the last board when it ended
    std::int32_t pops = 0;
    std::string board;                 // Classic, OneStage: the last board as it ended; Timed, Move: at the end
    bool assisted = false;             // a hint was shown
    bool watching = false;             // a kept game played again
    // The one rule for every record (best score, statistics, daily record, kept game,
    // leaderboard): a game counts unless a hint was shown in it or it was watched.
    // Only the best score also takes a game left half-way; the others are told of a
    // game only at its result.
    bool Counts() const { return !assisted && !watching; }
};

class Session {
public:
    explicit Session(const GameStart& start = {});

    // ---- moves and game events
    MoveOutcome Tap(const Move& move);
    // Lays the board owed (the first, or the next Classic stage's); nothing when one stands.
    std::optional<LaidBoard> LayBoard();
    // Makes the refill owed by the last Timed or Move pop; empty when none is owed.
    std::vector<FilledCell> Refill();
    // The Timed clock ran out: the game is over, a refill still owed is still made.
    void TimeUp();
    // Ends a Classic or OneStage board that stands with no group left (one put in
    // place from outside; a pop that leaves none ends its board itself).
    std::optional<BoardEnd> EndFinishedBoard();
    // A board put in place from outside (a test, a tool): it stands, nothing selected.
    void ReplaceBoard(const Board& board);
    // A run's stage and score put in place from outside (a test, a tool).
    void ReplaceRun(std::int32_t stage, std::int32_t score);
    void MarkAssisted() { assisted_ = true; }
    void SetWatching(bool watching) { watching_ = watching; }

    // ---- state
    GameMode mode() const { return start_.mode; }
    const GameStart& start() const { return start_; }
    const Board& board() const { return board_; }
    bool selected(int x, int y) const;
    std::int32_t score() const { return score_; }
    std::int32_t stage() const { return stage_; }
    std::int32_t target() const { return target_; }
    std::int32_t stageStartScore() const { return stageStartScore_; }
    std::int32_t movesLeft() const { return movesLeft_; }
    bool boardLaid() const { return boardLaid_; }
    bool boardEnded() const { return boardEnded_; }
    bool refillOwed() const { return refillOwed_; }
    bool over() const { return over_; }
    bool assisted() const { return assisted_; }
    // Takes a move now: the game is not over. After a Classic stage is won the next
    // move is on the next board (laid first); the game scene sends no tap meant for the
    // ended board (boardEnded()) while it still shows that board.
    bool TakesMoves() const { return !over_; }
    const std::vector<Move>& moves() const { return moves_; }  // the moves taken, in order
    Result result() const;

    // The generator, for the game scene to hand in and take back around a drawing call.
    const Draws::State& draws() const { return drawsState_; }
    void setDraws(const Draws::State& s) { drawsState_ = s; }
    // Told of every draw (the engine traces them when asked).
    std::function<void(const Draws::Note&)> drawObserver;

private:
    Draws Generator() const;
    void Keep(const Draws& d) { drawsState_ = d.state(); }
    BoardEnd EndBoard();

    GameStart start_;
    Draws::State drawsState_;
    Board board_{kBoardSide, kBoardSide};
    std::vector<std::uint8_t> selected_;
    std::int32_t score_ = 0;
    std::int32_t stage_ = 1;
    std::int32_t target_ = 0;
    std::int32_t stageStartScore_ = 0;
    std::int32_t movesLeft_ = 0;
    bool boardLaid_ = false;
    bool boardEnded_ = false;
    bool refillOwed_ = false;
    bool over_ = false;
    bool assisted_ = false;
    bool watching_ = false;
    std::int32_t stagesCleared_ = 0;
    std::int32_t boardsEmptied_ = 0;
    std::int32_t biggestGroup_ = 0;
    std::int32_t blocksLeft_ = 0;
    std::int32_t pops_ = 0;
    std::string endBoard_;
    std::vector<Move> moves_;
};

// The board as kept games and replays write it: rows top first joined by '/', '.' for empty.
std::string BoardText(const Board& board);

// A kept game checked on the model alone: its moves played from its start, each of
// which the game must have taken, at times that never go back; a Timed game's
// moves within its minute (and the lay-in before it). `over` is false when the
// moves do not bring the game to its end.
struct Verdict {
    bool legal = true;
    std::string problem;      // why not, for a message ("move 12 (3, 4) at 20.5 s was refused")
    Result result;
};
Verdict PlayGame(const GameStart& start, const std::vector<Move>& moves);

// The latest game time at which a Timed game can take a move: its lay-in and a
// minute of clock, with room to spare for the frames of a slow start.
inline constexpr double kTimedLastMoveSeconds = 70.0;

}  // namespace tf
