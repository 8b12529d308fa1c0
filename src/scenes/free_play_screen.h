// The free play screen of the title: a board of the player's size and colours,
// scaled to fit the screen, with undo, redo and a new board. It keeps one FreePlay
// game (rules/free_play.h) while the title lives, so closing and reopening the
// screen goes on with the same board. Nothing is recorded from it: no best score,
// statistics, leaderboard, achievement or advert.
//
// Keys while it is shown: U or Ctrl+Z undo, R or Ctrl+Shift+Z redo, Ctrl+N or F2 a
// new board; Tab and the arrows reach its buttons as on any popup. Traced as
// `free-play new W H COLOURS`, `free-play select X Y N`, `free-play pop X Y N POINTS
// SCORE` (with `bonus B` when the board ends), `free-play undo MOVES SCORE` and
// `free-play redo MOVES SCORE`.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "rules/free_play.h"

namespace tf::scenes {

class FreePlayScreen : public Behaviour {
public:
    // ---- scene-configured
    GameObject* boardRoot = nullptr;     // the cells' parent, centred on the board area
    GameObject* boardSurface = nullptr;  // takes the presses on the board
    Vec2 boardArea{560, 440};            // the most the board may cover, world units
    TextLabel* scoreLabel = nullptr;
    TextLabel* movesLabel = nullptr;
    TextLabel* statusLabel = nullptr;
    TextLabel* widthLabel = nullptr;
    TextLabel* heightLabel = nullptr;
    std::vector<Image*> sizeFaces;    // the offered sizes, then Custom
    std::vector<Image*> colourFaces;  // 2 .. 5 colours
    Button* undoButton = nullptr;
    Button* redoButton = nullptr;

    void Update() override;
    double SecondsUntilUpdateNeeded() const override { return kNothingDue; }

    // Lays the first board from the game's generator the first time it is shown.
    void Open();
    void Undo();
    void Redo();
    void NewBoard();
    void ChooseSize(int offered);  // an index into kFreePlaySizes
    void ChangeCustom(int dWidth, int dHeight);
    void ChooseColours(int colours);
    void TapCell(int x, int y);

    // The screen point (pixels, origin lower-left) at the centre of a cell of the
    // board shown, for a scenario's taps; false when the screen is not shown.
    bool CellOnScreen(int x, int y, Vec2& screen) const;

    bool started() const { return started_; }
    const FreePlay& game() const { return game_; }
    // One line for a scenario's dump: the setup, score, moves, undone moves and board.
    std::string StateLine() const;

private:
    void StartBoard(const FreePlaySetup& setup);
    void Laid();  // a board was laid: the generator handed back, traced, shown
    void Show();
    void TraceMoves(const char* what) const;

    FreePlay game_;
    bool started_ = false;
    FreePlaySetup custom_{25, 20, kFreePlayMaxColours};
    bool customChosen_ = false;
    int shownWidth_ = 0, shownHeight_ = 0;
    float cell_ = 0;
    std::vector<Image*> cells_;
};

// Builds the hidden screen; returns the action that shows it.
std::function<void()> BuildFreePlayScreen(Engine& e);

}  // namespace tf::scenes
