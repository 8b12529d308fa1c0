// Small helpers the renderer's files share (private to the SDL renderer): a colour
// channel as SDL's byte, and the renderer's clip kept and put back.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tf::sdl {

inline Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The renderer's clip (a redrawn box), put back as it was when this goes out of scope.
class KeptClip {
public:
    explicit KeptClip(SDL_Renderer* renderer) : renderer_(renderer), on_(SDL_RenderIsClipEnabled(renderer)) {
        if (on_) SDL_RenderGetClipRect(renderer, &clip_);
    }
    ~KeptClip() { SDL_RenderSetClipRect(renderer_, on_ ? &clip_ : nullptr); }
    KeptClip(const KeptClip&) = delete;
    KeptClip& operator=(const KeptClip&) = delete;
    // The clip, or `all` when there is none.
    SDL_Rect Or(SDL_Rect all) const { return on_ ? clip_ : all; }

private:
    SDL_Renderer* renderer_;
    bool on_;
    SDL_Rect clip_{};
};

}  // namespace tf::sdl
