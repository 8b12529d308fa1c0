// Input of one frame: touches, the mouse, keys down, and the platform kind.
// Screen positions are pixels with the origin at the lower-left corner, y up.
// Key codes follow the engine's numbering (letters are their lower-case ASCII);
// the back end maps its own keys onto them, so the game never sees the window
// library's key codes.
#pragma once
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace tf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

namespace KeyCode {
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;  // the back key on phones
inline constexpr int Space = 32;
inline constexpr int A = 'a', D = 'd', H = 'h', M = 'm', N = 'n', P = 'p', Q = 'q', S = 's', W = 'w';
inline constexpr int F2 = 283;
inline constexpr int UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276;
}  // namespace KeyCode

// Modifier keys held when this frame's keys went down (bit flags).
namespace KeyMod {
inline constexpr int Shift = 1, Ctrl = 2, Alt = 4;
}

enum class RuntimePlatform { OSXEditor, Android, IPhonePlayer, LinuxPlayer };

struct FrameInput {
    Vec2 mousePosition;
    bool mouseDown = false;  // primary button went down this frame
    bool mouseUp = false;    // primary button went up this frame
    bool mouseHeld = false;  // primary button is down at the end of this frame
    std::vector<Touch> touches;
    bool mouseMoved = false;  // the pointer moved over the window this frame
    std::vector<int> keysDown;  // in the order they went down; repeats of held arrows included
    int modifiers = 0;          // KeyMod flags

    bool GetKeyDown(int key) const {
        for (int k : keysDown)
            if (k == key) return true;
        return false;
    }
    bool ctrl() const { return (modifiers & KeyMod::Ctrl) != 0; }
    bool shift() const { return (modifiers & KeyMod::Shift) != 0; }
    void ClearEdges() {
        mouseDown = mouseUp = mouseMoved = false;
        modifiers = 0;
        keysDown.clear();
        touches.clear();
    }
};

// Scripted keys by name: "back" or "escape", "enter", "space", "tab", "up", "down",
// "left", "right", "f2", a letter, each optionally after "shift+", "ctrl+" or "alt+"
// ("ctrl+q", "shift+tab"). Adds the key to input; false for an unknown name.
bool AddNamedKey(std::string_view name, FrameInput& input);
inline constexpr const char* kKeyNames = "back, escape, enter, space, tab, up, down, left, right, f2, a..z, with shift+/ctrl+/alt+";

}  // namespace tf
