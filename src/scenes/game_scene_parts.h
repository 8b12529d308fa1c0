// The game scene's parts, each built by a function of its own (game_scene.cpp calls
// them in this order, and the order is the scene's: objects are drawn and stepped in
// creation order, so a part built earlier lies under a later one on the same layer).
// The parts made before the controller hand back what it is wired to; the parts
// made after it wire themselves.
#pragma once
#include "platform/engine.h"
#include "rules/game_mode.h"
#include "scenes/scene_kit.h"

namespace tf {
class Main;
class ModeImage;
}

namespace tf::scenes::game_parts {

inline const Color kBoxFill = Rgba(52, 46, 120);
inline const Color kBoxBorder = Rgba(150, 140, 230);
inline const Color kCaption = Rgba(200, 210, 255);
inline const Color kGold = Rgba(255, 214, 92);

// Layout in world units (a 9:16 window shows x within +-324.9 and y within +-577.6).
inline constexpr float kHeaderBottom = 374;  // the board's frame ends at 323
inline constexpr float kLineY = 436, kBoxW = 296, kBoxH = 100, kBoxX = 160;
inline constexpr float kTopRowY = 528;
inline constexpr float kTagY = -372;
inline constexpr float kPraiseY = -140;
inline constexpr float kWatchBarY = -446;

// Camera, background, the board's panel and the surface that takes its presses; the
// canvas every other part hangs from.
struct Backdrop {
    GameObject* background = nullptr;
    GameObject* canvas = nullptr;
    GameObject* boardSurface = nullptr;
};
Backdrop BuildBackdrop(Engine& e);

// The header, the score line (mode box, Classic stage, score and best), the status
// line under the board and the daily board's box.
struct ScoreLine {
    GameObject *modeGo = nullptr, *stageGo = nullptr, *scoreGo = nullptr, *dailyGo = nullptr;
    ModeImage* modeImage = nullptr;
    TextLabel *modeNumber = nullptr, *stageText = nullptr, *scoreText = nullptr, *bestText = nullptr;
    TextLabel *dailyDate = nullptr, *par = nullptr;
    TextLabel* tag = nullptr;
    GameObject* tagPanel = nullptr;
};
ScoreLine BuildScoreLine(Engine& e, GameObject* canvas, GameMode mode);

// The intro and bonus panels, the result banner, the praise and the stage-clear icon.
struct Panels {
    GameObject *info = nullptr, *bonus = nullptr, *stageClear = nullptr;
    Image *banner = nullptr, *praise = nullptr;
};
Panels BuildPanels(Engine& e, GameObject* canvas);

// The controller's own references to the parts above, and its result pictures.
void WireToController(Main* main, const Backdrop& backdrop, const ScoreLine& line, const Panels& panels);

// The top corners' sound toggle and pause button, and the bar under the board
// while a kept game is watched.
struct Controls {
    Toggle* sound = nullptr;
};
Controls BuildControls(Engine& e, GameObject* canvas, Main* main);

// The popup presenter and the pause, game-over, watch, quit and new-game popups.
struct Popups {
    GameObject *gameOver = nullptr, *quit = nullptr, *newGame = nullptr;
    Button* gameOverHome = nullptr;
};
Popups BuildPopups(Engine& e, GameObject* canvas, Main* main);

// Keyboard play: the board cursor, the popups' buttons, the shortcut keys.
void BuildKeyboard(Engine& e, GameObject* canvas, Main* main, const Controls& controls, const Popups& popups);

// The templates of play: the five blocks, the bursts, the flying numbers, the ripple.
void BuildTemplates(Engine& e, Main* main, bool shapes, bool reducedMotion);

// The selected group's outline and the status line's words.
void BuildSelectionMarker(GameObject* canvas, Main* main, const ScoreLine& line, bool reducedMotion);

}  // namespace tf::scenes::game_parts
