// The frame clock: the single source of time. Game time advances by the frame
// time multiplied by the time scale; unscaled time by the frame time alone.
#pragma once
#include <cstdint>

namespace tf {

struct Clock {
    double time = 0;            // scaled game time since the engine started, seconds
    double unscaledTime = 0;
    float deltaTime = 0;        // this frame's scaled time
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;  // frames begun so far; the first frame is 1

    void Advance(double frameSeconds) {
        ++frameCount;
        unscaledDeltaTime = static_cast<float>(frameSeconds);
        deltaTime = static_cast<float>(frameSeconds * timeScale);
        time += frameSeconds * timeScale;
        unscaledTime += frameSeconds;
    }
};

// Tolerance for "the clock is at or past a deadline": keeps 18 frames of 1/60 s
// equal to 0.3 s although neither is exact in binary.
inline constexpr double kTimeEpsilon = 1e-6;
inline bool Reached(double now, double deadline) { return now + kTimeEpsilon >= deadline; }

}  // namespace tf
