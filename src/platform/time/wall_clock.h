// The device's calendar clock, for spans of hours and for dates, never for play
// (play runs on the frame clock). Tests and scenario runs use a manual one, so
// traces and pictures do not depend on the day they were made.
#pragma once
#include <chrono>

namespace tf {

class WallClock {
public:
    using time_point = std::chrono::system_clock::time_point;
    virtual ~WallClock() = default;
    virtual time_point Now() const = 0;
};

class SystemWallClock : public WallClock {
public:
    time_point Now() const override { return std::chrono::system_clock::now(); }
};

// Stands still until moved.
class ManualWallClock : public WallClock {
public:
    explicit ManualWallClock(time_point start) : now_(start) {}
    time_point Now() const override { return now_; }
    void Advance(std::chrono::system_clock::duration d) { now_ += d; }
    void Set(time_point t) { now_ = t; }

private:
    time_point now_;
};

}  // namespace tf
