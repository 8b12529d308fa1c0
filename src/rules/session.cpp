// Session: the rules of one game on the board model, drawn from the game's generator.
#include "rules/session.h"

#include <algorithm>
#include <cmath>

#include "rules/scoring.h"

namespace tf {

// Stage and score are taken from the start only in Classic and clamped, so stage 0 with score -5
// starts as stage 1 with score 0. No board is laid and nothing is drawn here. The move counter is
// filled in every mode, but only Move counts it down.
Session::Session(const GameStart& start) : start_(start), drawsState_(start.draws) {
    selected_.assign(static_cast<std::size_t>(kBoardSide * kBoardSide), 0);
    stage_ = start.mode == GameMode::Classic ? std::max<std::int32_t>(1, start.startStage) : 1;
    score_ = start.mode == GameMode::Classic ? std::max<std::int32_t>(0, start.startScore) : 0;
    target_ = StageTarget(stage_);
    stageStartScore_ = score_;
    movesLeft_ = kMoveGamePops;
}

// The generator is a working copy built from the kept state. Whoever draws from it must pass it to
// Keep afterwards, or the next call would draw the same values again.
Draws Session::Generator() const {
    Draws d(drawsState_);
    d.observer = drawObserver;
    return d;
}

// The bounds test comes first because it guards the index. Cells lie column by column, so (3, 4)
// is entry 34.
bool Session::selected(int x, int y) const {
    return board_.inside(x, y) && selected_[static_cast<std::size_t>(x * kBoardSide + y)] != 0;
}

// The order of draws is part of the replay contract: for each column one offset, then its colours
// from the bottom up. Swapping or skipping a draw, even of an offset no one shows, would change
// every later block of a kept game.
std::optional<LaidBoard> Session::LayBoard() {
    if (boardLaid_ || over_) return std::nullopt;
    Draws d = Generator();
    LaidBoard laid;
    for (int x = 0; x < kBoardSide; ++x) {
        laid.columnOffsets.push_back(d.Range(-50.0f, 50.0f));
        for (int y = 0; y < kBoardSide; ++y) laid.board.set(x, y, d.Range(0, kColours));
    }
    Keep(d);
    board_ = laid.board;
    std::fill(selected_.begin(), selected_.end(), std::uint8_t{0});
    boardLaid_ = true;
    boardEnded_ = false;
    stageStartScore_ = score_;
    return laid;
}

// Does not look at `over_`, so the refill owed by a game's last pop can still be made. With none
// owed it draws nothing and leaves the generator's state alone.
std::vector<FilledCell> Session::Refill() {
    std::vector<FilledCell> filled;
    if (!refillOwed_) return filled;
    refillOwed_ = false;
    Draws d = Generator();
    for (const Index& cell : board_.EmptyCells()) {
        const int colour = d.Range(0, kColours);
        board_.set(cell.row, cell.col, colour);
        filled.push_back({cell, colour});
    }
    Keep(d);
    return filled;
}

// Cancels an owed refill, which belonged to the board being replaced. Score, stage and `over_`
// stay as they are.
void Session::ReplaceBoard(const Board& board) {
    board_ = board;
    std::fill(selected_.begin(), selected_.end(), std::uint8_t{0});
    boardLaid_ = true;
    boardEnded_ = false;
    refillOwed_ = false;
}

void Session::ReplaceRun(std::int32_t stage, std::int32_t score) {
    stage_ = std::max<std::int32_t>(1, stage);
    target_ = StageTarget(stage_);
    score_ = std::max<std::int32_t>(0, score);
    stageStartScore_ = score_;
}

void Session::TimeUp() {
    if (start_.mode == GameMode::Timed) over_ = true;
}

MoveOutcome Session::Tap(const Move& move) {
    MoveOutcome out;
    if (!TakesMoves()) return out;
    // The laid board's offsets are dropped here, so a caller that wants to show them has to call
    // LayBoard before the tap.
    if (!boardLaid_) LayBoard();
    const int x = move.x, y = move.y;
    Move taken = move;
    // A selection made while the refill was still to come meets the board without it;
    // a pop always meets the board with it.
    if (!(refillOwed_ && move.beforeRefill && !selected(x, y))) {
        // Runs before the empty-cell test, so even a tap that ends up refused may have filled the
        // board and advanced the generator.
        out.refilledFirst = Refill();
        // The kept move records how the tap was really taken, so a replay meets the same board at
        // the same point.
        taken.beforeRefill = false;
    }
    if (!board_.has(x, y)) return out;
    // Recorded before the outcome is known: a tap on a lone selected block is kept too, while
    // refused taps never get here.
    moves_.push_back(taken);
    auto mark = [this](const Index& c) -> std::uint8_t& {
        return selected_[static_cast<std::size_t>(c.row * kBoardSide + c.col)];
    };
    if (!selected(x, y)) {
        out.kind = MoveOutcome::Kind::Selected;
        out.selected = board_.Group(x, y);
        std::fill(selected_.begin(), selected_.end(), std::uint8_t{0});
        for (const Index& c : out.selected) mark(c) = 1;
        return out;
    }
    out.pop = board_.Pop(x, y);
    if (out.pop.size() < 2) {  // a group of one cannot be popped; it stays selected
        out.kind = MoveOutcome::Kind::CannotPop;
        return out;
    }
    out.kind = MoveOutcome::Kind::Popped;
    // Nothing stays selected once the selected group has gone (refilled blocks come unselected).
    std::fill(selected_.begin(), selected_.end(), std::uint8_t{0});
    out.points = GroupPoints(out.pop.size());
    score_ += out.points;
    ++pops_;
    biggestGroup_ = std::max(biggestGroup_, out.pop.size());
    switch (start_.mode) {
        case GameMode::Classic:
        case GameMode::OneStage:
            if (board_.Finished()) {
                out.boardEnd = EndBoard();
                // Read after EndBoard, which sets `over_` unless a Classic stage was cleared.
                out.gameOver = over_;
            }
            break;
        case GameMode::Timed: refillOwed_ = true; break;
        case GameMode::Move:
            refillOwed_ = true;
            movesLeft_ -= 1;
            out.movesLeft = movesLeft_;
            if (movesLeft_ <= 0) over_ = out.gameOver = true;
            break;
    }
    return out;
}

std::optional<BoardEnd> Session::EndFinishedBoard() {
    const bool boardModes = start_.mode == GameMode::Classic || start_.mode == GameMode::OneStage;
    // `boardEnded_` keeps the bonus from being paid twice, and `boardLaid_` keeps a board not yet
    // laid, which has no groups either, from counting as finished.
    if (!boardModes || !boardLaid_ || boardEnded_ || over_ || !board_.Finished()) return std::nullopt;
    return EndBoard();
}

BoardEnd Session::EndBoard() {
    BoardEnd end;
    // The cells and text must be taken before the board is cleared at the end of this method.
    end.left = board_.Cells();
    end.board = BoardText(board_);
    const auto left = static_cast<std::int32_t>(end.left.size());
    end.bonus = ClearingBonus(left);
    end.emptied = left == 0;
    score_ += end.bonus;
    blocksLeft_ = left;
    endBoard_ = end.board;
    if (end.emptied) ++boardsEmptied_;
    boardEnded_ = true;
    // The bonus is already in the score, so it can carry a run over the line: 900 points plus a
    // bonus of 200 clears a target of 1000.
    if (start_.mode == GameMode::Classic && score_ >= target_) {
        end.stageCleared = true;
        ++stagesCleared_;
        ++stage_;
        target_ = StageTarget(stage_);
        boardLaid_ = false;  // the next stage's board is laid at its first need
    } else {
        over_ = true;
    }
    // The board's blocks go with the bonus.
    board_ = Board(kBoardSide, kBoardSide);
    return end;
}

Result Session::result() const {
    Result r;
    r.mode = start_.mode;
    r.over = over_;
    r.score = score_;
    r.startStage = start_.mode == GameMode::Classic ? std::max<std::int32_t>(1, start_.startStage) : 1;
    r.startScore = start_.mode == GameMode::Classic ? std::max<std::int32_t>(0, start_.startScore) : 0;
    r.stage = stage_;
    r.stagesCleared = stagesCleared_;
    r.boardsEmptied = boardsEmptied_;
    r.biggestGroup = biggestGroup_;
    r.pops = pops_;
    const bool boardModes = start_.mode == GameMode::Classic || start_.mode == GameMode::OneStage;
    r.blocksLeft = boardModes ? blocksLeft_ : board_.blocks();
    // EndBoard empties `board_`, so once a board has ended its saved text is used instead.
    r.board = boardModes && !endBoard_.empty() ? endBoard_ : BoardText(board_);
    r.assisted = assisted_;
    r.watching = watching_;
    return r;
}

std::string BoardText(const Board& board) {
    std::string text;
    for (const std::string& row : board.Rows()) {
        if (!text.empty()) text += '/';
        text += row;
    }
    return text;
}

Verdict PlayGame(const GameStart& start, const std::vector<Move>& moves) {
    Verdict v;
    Session session(start);
    double last = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        auto refuse = [&](const std::string& why) {
            v.legal = false;
            v.problem = "move " + std::to_string(i + 1) + " (" + std::to_string(m.x) + ", " + std::to_string(m.y) + ") " + why;
        };
        // The finite test is needed because NaN compares false with everything and would pass the
        // second one. Equal times are allowed, negative ones are not.
        if (!std::isfinite(m.time) || m.time < last) {
            refuse("goes back in time");
            break;
        }
        if (start.mode == GameMode::Timed && m.time > kTimedLastMoveSeconds) {
            refuse("comes after the clock ran out");
            break;
        }
        last = m.time;
        if (session.Tap(m).kind == MoveOutcome::Kind::Refused) {
            refuse(session.over() ? "comes after the game ended" : "was refused");
            break;
        }
    }
    // A refill owed by the last pop is made so that the result shows the filled board.
    session.Refill();
    if (start.mode == GameMode::Timed && v.legal) session.TimeUp();
    v.result = session.result();
    return v;
}

}  // namespace tf
