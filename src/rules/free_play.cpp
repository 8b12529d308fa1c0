// FreePlay: a free game's board, its pops, and undo as the moves played again.
#include "rules/free_play.h"

#include <algorithm>

#include "rules/scoring.h"

namespace tf {

FreePlaySetup FreePlaySetup::Clamped() const {
    return {std::clamp(width, kFreePlayMinSide, kFreePlayMaxWidth), std::clamp(height, kFreePlayMinSide, kFreePlayMaxHeight),
            std::clamp(colours, kFreePlayMinColours, kFreePlayMaxColours)};
}

FreePlay::FreePlay(const FreePlayStart& start) : start_(start) {
    start_.setup = start.setup.Clamped();
    Lay();
}

void FreePlay::Lay() {
    const FreePlaySetup& s = start_.setup;
    Draws d(start_.draws);
    board_ = Board(s.width, s.height);
    for (int x = 0; x < s.width; ++x)
        for (int y = 0; y < s.height; ++y) board_.set(x, y, d.Range(0, s.colours));
    drawsAfterLaying_ = d.state();
    selected_.assign(static_cast<std::size_t>(s.width * s.height), 0);
    score_ = 0;
    bonus_ = 0;
    // A board can be laid with no group of two (a tiny one of many colours): it has
    // ended before its first move.
    ended_ = board_.Finished();
    if (ended_) {
        bonus_ = ClearingBonus(board_.blocks());
        score_ = bonus_;
    }
}

bool FreePlay::selected(int x, int y) const {
    return board_.inside(x, y) && selected_[static_cast<std::size_t>(x * board_.height() + y)] != 0;
}

FreePlayTap FreePlay::Pop(int x, int y) {
    FreePlayTap out;
    out.pop = board_.Pop(x, y);
    if (out.pop.size() < 2) {  // a group of one cannot be popped
        out.kind = FreePlayTap::Kind::CannotPop;
        return out;
    }
    out.kind = FreePlayTap::Kind::Popped;
    std::fill(selected_.begin(), selected_.end(), std::uint8_t{0});
    out.points = GroupPoints(out.pop.size());
    score_ += out.points;
    if (board_.Finished()) {
        ended_ = out.ended = true;
        bonus_ = out.bonus = ClearingBonus(board_.blocks());
        score_ += bonus_;
    }
    return out;
}

FreePlayTap FreePlay::Tap(const Move& move) {
    FreePlayTap out;
    const int x = move.x, y = move.y;
    if (ended_ || !board_.has(x, y)) return out;
    if (!selected(x, y)) {
        out.kind = FreePlayTap::Kind::Selected;
        out.selected = board_.Group(x, y);
        std::fill(selected_.begin(), selected_.end(), std::uint8_t{0});
        for (const Index& c : out.selected) selected_[static_cast<std::size_t>(c.row * board_.height() + c.col)] = 1;
        return out;
    }
    out = Pop(x, y);
    if (out.kind == FreePlayTap::Kind::Popped) {
        moves_.push_back({move.time, x, y, false});
        undone_.clear();  // a new pop starts a new line of play: nothing is left to redo
    }
    return out;
}

bool FreePlay::Undo() {
    if (moves_.empty()) return false;
    undone_.push_back(moves_.back());
    moves_.pop_back();
    std::vector<Move> kept = std::move(moves_);
    moves_.clear();
    Lay();
    // Each kept move popped on this very board before, so it pops again.
    for (const Move& m : kept) {
        Pop(m.x, m.y);
        moves_.push_back(m);
    }
    return true;
}

bool FreePlay::Redo() {
    if (undone_.empty()) return false;
    const Move m = undone_.back();
    undone_.pop_back();
    Pop(m.x, m.y);
    moves_.push_back(m);
    return true;
}

void FreePlay::NewBoard() { NewBoard(start_.setup); }

void FreePlay::NewBoard(const FreePlaySetup& setup) {
    start_ = {setup.Clamped(), drawsAfterLaying_};
    moves_.clear();
    undone_.clear();
    Lay();
}

FreePlayReplay PlayFreeGame(const FreePlayStart& start, const std::vector<Move>& moves) {
    FreePlayReplay out;
    FreePlay game(start);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        if (!game.selected(m.x, m.y)) game.Tap(m);  // a pop is the second tap on its group
        if (game.selected(m.x, m.y) && game.Tap(m).kind == FreePlayTap::Kind::Popped) continue;
        out.problem = "move " + std::to_string(i + 1) + " (" + std::to_string(m.x) + ", " + std::to_string(m.y) +
                      ") pops nothing";
        return out;
    }
    out.game = std::move(game);
    return out;
}

}  // namespace tf
