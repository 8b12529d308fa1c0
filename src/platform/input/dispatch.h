// Input dispatch: the hit test that says which object a press lands on, the
// clicks of buttons and toggles, how the pointer makes them look, and the keys
// of a frame while a screen over everything is shown.
// Invariants: the target on top at a point wins (sorting layer, then order, then
// the nearer z, then the later created); a click needs its press and its release
// on the same target; a held target can be hit wherever it is drawn sunk; a
// finger does not hover. Scripted presses take the pointer's place one a frame, so
// they meet the same hit test as the mouse. While a screen over everything is
// shown, no key reaches anything beneath it.
#pragma once
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace tf {

class Button;
class Camera;

// An area that takes presses and does nothing with them itself: its owner asks
// the hit test whether a point reaches it. The game board is one, under
// everything else that takes presses, so a popup, an advert or a button over it
// takes a tap by being above it.
class PressSurface : public Cloneable<PressSurface> {
public:
    Vec2 size{0, 0};  // world units, centred on the object
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
};

// The root of a screen over everything (the consent form, a full-screen advert),
// which takes every tap (its blocker) and every key while it is shown: the back
// key presses backButton (an advert's close button, which refuses until the
// advert may be closed; none: the key does nothing), the keys that move and press
// a focus stay for the focus on the screen's buttons, and every other key is
// dropped, so nothing beneath answers it.
class ModalScreen : public Cloneable<ModalScreen> {
public:
    Button* backButton = nullptr;
};

class InputDispatch {
public:
    enum class Look { Rest, Hovered, Pressed };
    static constexpr float kPressedSink = 5;  // world units a held button is drawn lower

    // The world rectangle in which presses land on go; false when it takes none
    // (a button, a toggle, a press target, or a graphic marked as a raycast target).
    bool PressArea(const GameObject* go, Rect& area) const;
    // The target on top at a screen point (pixels, origin lower-left), or nullptr.
    GameObject* PressTarget(const std::vector<GameObject*>& objects, const Camera* camera, Vec2 screen) const;

    // A scripted press (down) or release for a later frame.
    void Script(Vec2 screen, bool down) { scripted_.push_back({screen, down}); }
    // Puts the first scripted press or release, if any, in the pointer's place.
    void TakeScripted(FrameInput& input, bool touchPlatform);

    // This frame's pointer: hover, press, and on a release over the target the
    // press began on, its click. True when the picture changed.
    bool Dispatch(const FrameInput& input, const std::vector<GameObject*>& objects, const Camera* camera,
                  double unscaledTime, bool drewLastFrame);

    // The screen over everything now shown (the latest shown), or nullptr.
    static GameObject* ModalRoot(const std::vector<GameObject*>& objects);
    // While a screen over everything is shown, hands it this frame's keys (see
    // ModalScreen); otherwise leaves them alone.
    static void RouteKeys(FrameInput& input, const std::vector<GameObject*>& objects);

    // A button pressed from the keyboard looks held until `until` (unscaled time).
    void ShowPressed(GameObject* go, double until);
    bool flashing() const { return flashTarget_.slot != 0; }
    double flashUntil() const { return flashUntil_; }
    Look LookOf(const GameObject* go, bool touching, double unscaledTime) const;

private:
    struct ScriptedPointer {
        Vec2 at;
        bool down = false;
    };
    std::vector<ScriptedPointer> scripted_;
    ObjectHandle pressedTarget_;  // the target a press began on
    ObjectHandle hoveredTarget_;  // the one under the mouse pointer
    ObjectHandle flashTarget_;    // pressed from the keyboard, until flashUntil_
    double flashUntil_ = 0;
};

}  // namespace tf
