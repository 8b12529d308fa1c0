// Input of one frame: touches, the mouse, keys down, and the platform kind.
// Screen positions are pixels with the origin at the lower-left corner, y up.
#pragma once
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
inline constexpr int Escape = 27;  // the back key on phones
inline constexpr int H = 'h';     // the hint
}

enum class RuntimePlatform { OSXEditor, Android, IPhonePlayer, LinuxPlayer };

struct FrameInput {
    Vec2 mousePosition;
    bool mouseDown = false;  // primary button went down this frame
    bool mouseUp = false;    // primary button went up this frame
    bool mouseHeld = false;  // primary button is down at the end of this frame
    std::vector<Touch> touches;
    std::vector<int> keysDown;

    bool GetKeyDown(int key) const {
        for (int k : keysDown)
            if (k == key) return true;
        return false;
    }
    void ClearEdges() {
        mouseDown = mouseUp = false;
        keysDown.clear();
        touches.clear();
    }
};

}  // namespace tf
