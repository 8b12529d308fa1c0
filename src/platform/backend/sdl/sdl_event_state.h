// The SDL back end's input state carried from one pump to the next (inside the
// back end only): the pointer, the fingers down, the events held back, and the
// output and window sizes that map SDL coordinates to engine pixels.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/backend/sdl/sdl_platform.h"

namespace tf::sdl {

struct SdlPlatform::Events {
    struct Finger {
        SDL_FingerID sdlId = 0;
        int id = 0;
        Vec2 position;
    };
    Vec2 mouse;
    bool held = false;
    std::vector<Finger> fingers;     // down at the end of the last pump
    std::deque<SDL_Event> deferred;  // input held back for the next pump
    int outW = 0, outH = 0, winW = 0, winH = 0;
    IntRect view;  // the game's part of the output

    // Window coordinates to engine pixels: scaled to the output, into the game's
    // viewport, y flipped.
    Vec2 FromWindow(float x, float y) const {
        float sx = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
        float sy = winH > 0 ? static_cast<float>(outH) / static_cast<float>(winH) : 1.0f;
        return {x * sx - static_cast<float>(view.x), static_cast<float>(view.h) - 1 - (y * sy - static_cast<float>(view.y))};
    }
    // Holds an input event back for the next pump, keeping the backlog bounded: per
    // device at most a release and a press wait (a further press and release pair,
    // which no frame could show, is dropped, so the last state still wins), and
    // only the latest motion of each device is kept.
    void Defer(const SDL_Event& e);
    // Normalized touch coordinates (0..1 across the window, y down) to engine pixels.
    Vec2 FromTouch(float fx, float fy) const {
        float x = std::clamp(fx * static_cast<float>(outW) - static_cast<float>(view.x), 0.0f,
                             static_cast<float>(std::max(view.w - 1, 0)));
        float y = std::clamp(fy * static_cast<float>(outH) - static_cast<float>(view.y), 0.0f,
                             static_cast<float>(std::max(view.h - 1, 0)));
        return {x, static_cast<float>(view.h) - 1 - y};
    }
};

}  // namespace tf::sdl
