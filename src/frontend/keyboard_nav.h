// KeyboardNavigator: playing the game from the keyboard, with no change to its rules.
// One per scene. It never acts on its own: every key ends in what a tap would do.
//   - Tab / Shift+Tab and the arrow keys (or W A S D) move a focus ring between the
//     buttons and toggles of what is on top: a screen over everything (a consent
//     form, an advert), else the open popup (a settings popup first, then the popup
//     presenter's), else the scene itself; Enter or Space presses the focused one.
//   - Where the scene has a board and no popup is open, the arrows move a cursor
//     over the board and Enter or Space taps the cell under it.
//   - M clicks the sound switch, P calls onPauseKey, Ctrl+Q calls onQuitKey, Ctrl+N
//     and F2 call onNewGameKey (not under a screen over everything).
//   - On a desktop, the back key on a popup listed in backButtons presses its button
//     (the game-over popup's Menu); phones keep the back key's own rules.
// The ring and the cursor show from the first key press (which only reveals them
// when they were hidden) until the mouse or a touch is used. Traced as
// `focus "NAME"` / `focus none` and `cursor X Y` / `cursor none`.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

class KeyboardNavigator : public Behaviour {
public:
    // ---- scene-configured
    GameObject* buttonsRoot = nullptr;   // the scene's own buttons live below it (not on the Popup layer)
    GameObject* defaultFocus = nullptr;  // first focus among the scene's buttons
    Image* focusRing = nullptr;          // drawn round the focused button
    std::function<Sprite(Vec2)> ringSprite;  // a ring that fits round a button of that size
    Toggle* muteToggle = nullptr;
    std::function<void()> onPauseKey, onQuitKey, onNewGameKey;
    std::vector<std::pair<GameObject*, Button*>> backButtons;
    // The board: columns x rows cells of cellSize world units from boardOrigin.
    GameObject* boardCursor = nullptr;
    std::function<void(int, int)> onBoardTap;
    int boardColumns = 10, boardRows = 10;
    Vec3 boardOrigin{-320, -320, 0};
    float cellSize = 64;

    void Update() override;
    // Keys and pointer input wake the loop by themselves; the rest follows changes.
    double SecondsUntilUpdateNeeded() const override { return kNothingDue; }

    bool keyboardInUse() const { return active_; }
    GameObject* focused() const { return focus_.get(); }
    int cursorX() const { return cursorX_; }
    int cursorY() const { return cursorY_; }

private:
    GameObject* Scope();  // the screen or popup on top, or nullptr for the scene itself
    std::vector<GameObject*> Targets(GameObject* scope) const;
    void Refresh(GameObject* scope);
    void SetFocus(GameObject* target);
    void MoveFocus(int dx, int dy, GameObject* scope);
    void Cycle(int step, GameObject* scope);
    void Press();
    void MoveCursor(int dx, int dy);
    void ShowCursor(bool show);
    void Back();

    bool active_ = false;
    bool cursorShown_ = false;
    Ref<GameObject> focus_, baseFocus_;
    ObjectHandle scopeHandle_;
    bool scopeKnown_ = false;
    Ref<GameObject> ringTarget_;
    Vec3 ringScale_{};
    Ref<GameObject> backPressedOn_;
    int cursorX_ = 4, cursorY_ = 5;
};

}  // namespace tf
