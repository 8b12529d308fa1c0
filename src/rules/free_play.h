// FreePlay: the untimed game of any board size and number of colours, with undo and
// redo. No records come from it (no best score, statistics, leaderboard, achievement
// or advert): it is a board to play with, not a mode.
//
// A game is a start (the board's size and colours and the generator's state) plus
// the pops taken, as the session model keeps its games: `Move`s (the cell tapped,
// the game time). The board is laid column by column from the left, each from the
// bottom up, one colour draw a cell. Rules, as in every other game:
//   - a tap on a block selects its group; a tap on the selected group pops it when it
//     has two or more blocks (a group of one cannot be popped; it stays selected);
//   - a pop scores GroupPoints(n); when no group of two is left the board has ended
//     and pays ClearingBonus(blocks left) once.
// Only pops are moves: a selection is where the player is looking, not a step of the
// game, so undo never stops at one.
//
// Undo is the moves minus the last one, played again from the start; the undone
// moves wait, newest last, for redo until a new pop is taken or a new board laid.
// Every state is therefore the start plus a list of moves: PlayFreeGame(start,
// moves) reaches the same board and score as the game that took them.
//
//   FreePlay game(FreePlayStart{{15, 10, 4}, draws});
//   game.Tap({0.0, 3, 4});  // selects
//   game.Tap({0.5, 3, 4});  // pops
//   game.Undo();            // the board as laid again; Redo() pops it once more
//   game.NewBoard();        // the next board, drawn on from where this one's draws ended
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/draws.h"
#include "rules/session.h"

namespace tf {

inline constexpr int kFreePlayMinSide = 5;
inline constexpr int kFreePlayMaxWidth = 30;
inline constexpr int kFreePlayMaxHeight = 20;
inline constexpr int kFreePlayMinColours = 2;
inline constexpr int kFreePlayMaxColours = 5;

// The board a free game is played on. Clamped() brings any values into range
// (5..30 wide, 5..20 high, 2..5 colours), so stored or typed values are safe.
struct FreePlaySetup {
    int width = 10, height = 10, colours = kFreePlayMaxColours;
    FreePlaySetup Clamped() const;
    friend bool operator==(const FreePlaySetup&, const FreePlaySetup&) = default;
};

// The sizes offered by name; any other size is a custom one.
inline constexpr FreePlaySetup kFreePlaySizes[] = {{10, 10, 5}, {15, 10, 5}, {20, 15, 5}};

struct FreePlayStart {
    FreePlaySetup setup;
    Draws::State draws;  // the generator's state before the board is laid
    friend bool operator==(const FreePlayStart&, const FreePlayStart&) = default;
};

// What a tap did.
struct FreePlayTap {
    enum class Kind { Refused, Selected, CannotPop, Popped };
    Kind kind = Kind::Refused;
    std::vector<Index> selected;  // Selected: the group now selected
    BoardPop pop;                 // Popped
    std::int32_t points = 0;      // Popped: GroupPoints(pop.size())
    std::int32_t bonus = 0;       // Popped and the board ended: its clearing bonus
    bool ended = false;           // Popped and no group of two is left
};

class FreePlay {
public:
    explicit FreePlay(const FreePlayStart& start = {});

    FreePlayTap Tap(const Move& move);
    // Takes back the last pop (false when none is left): the moves before it played
    // again from the start. Nothing stays selected.
    bool Undo();
    // Takes again the pop undone last (false when none waits).
    bool Redo();
    bool CanUndo() const { return !moves_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // A new board of this setup (or of `setup`), drawn from where the laying of the
    // present one left the generator; the moves and the undone moves are dropped.
    void NewBoard();
    void NewBoard(const FreePlaySetup& setup);

    const FreePlayStart& start() const { return start_; }
    const FreePlaySetup& setup() const { return start_.setup; }
    const Board& board() const { return board_; }
    bool selected(int x, int y) const;
    std::int32_t score() const { return score_; }  // the bonus included once paid
    std::int32_t bonus() const { return bonus_; }  // 0 until the board has ended
    bool ended() const { return ended_; }
    const std::vector<Move>& moves() const { return moves_; }
    const std::vector<Move>& undone() const { return undone_; }  // newest undone last
    // The generator's state after laying this board: where the next board draws from.
    const Draws::State& drawsAfterLaying() const { return drawsAfterLaying_; }

private:
    void Lay();
    FreePlayTap Pop(int x, int y);

    FreePlayStart start_;
    Draws::State drawsAfterLaying_;
    Board board_;
    std::vector<std::uint8_t> selected_;
    std::int32_t score_ = 0;
    std::int32_t bonus_ = 0;
    bool ended_ = false;
    std::vector<Move> moves_;
    std::vector<Move> undone_;
};

// A free game's moves played from its start on the model alone; nullopt names the
// first move the game would not take as a pop.
struct FreePlayReplay {
    std::optional<FreePlay> game;
    std::string problem;  // "move 3 (4, 2) pops nothing"
};
FreePlayReplay PlayFreeGame(const FreePlayStart& start, const std::vector<Move>& moves);

}  // namespace tf
