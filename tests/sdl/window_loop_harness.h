// WindowLoopHarness: the real window loop (RunWindowLoop, as the window program
// runs it, around the game's host) on the dummy video driver, with a scripted
// clock. The clock moves only when the loop sleeps or waits, so a run takes no
// real time and repeats exactly; scripted actions (SDL events pushed into the
// window's queue, looks at the game) happen at set times of that clock.
//
//   WindowLoopHarness h;                         // the title scene, or h.StartGame(...)
//   h.ClickCell(3.0, 0, 0);                       // a mouse click on a board cell at 3 s
//   h.Minimise(5.0); h.Restore(9.0);              // the window goes to the background and back
//   h.At(6.0, [&] { time = h.engine().clock().time; });
//   h.RunUntil(20.0);                             // the loop runs to 20 s of its clock
//   h.LoopSecondsAt(frame);                        // the loop's clock when a frame ran
#pragma once
#include <SDL.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "rules/game_mode.h"
#include "platform/backend/sdl/sdl_platform.h"
#include "trace_log.h"

namespace tf::test {

class ScriptedLoopClock : public sdl::LoopClock {
public:
    Clock::time_point Now() override { return now_; }
    void SleepUntil(Clock::time_point when) override;
    bool WaitForEvent(sdl::SdlPlatform& platform, int timeoutMs) override;

    // An action at `seconds` after the clock's start; actions at one time run in
    // the order they were added.
    void At(double seconds, std::function<void()> action);
    double Seconds() const { return std::chrono::duration<double>(now_ - start_).count(); }
    // How often the loop waited or slept longer than this many seconds.
    int WaitsLongerThan(double seconds) const;

private:
    void RunDue(Clock::time_point upTo);
    void Waited(Clock::time_point from) { waits_.push_back(std::chrono::duration<double>(now_ - from).count()); }
    Clock::time_point start_ = Clock::time_point{} + std::chrono::hours(1);
    Clock::time_point now_ = start_;
    std::multimap<Clock::time_point, std::function<void()>> script_;
    std::vector<double> waits_;
};

class WindowLoopHarness {
public:
    WindowLoopHarness();
    ~WindowLoopHarness();
    WindowLoopHarness(const WindowLoopHarness&) = delete;
    WindowLoopHarness& operator=(const WindowLoopHarness&) = delete;

    Engine& engine() { return host_->engine(); }
    Host& host() { return *host_; }
    Recorder& trace() { return *trace_; }
    ScriptedLoopClock& clock() { return clock_; }

    // The game scene in a mode; `draws` (colour digits, the lay-in's order) lay its board.
    void StartGame(GameMode mode, const std::vector<int>& draws = {});
    void At(double seconds, std::function<void()> action) { clock_.At(seconds, std::move(action)); }
    // A left mouse press at `seconds` and its release 50 ms later, at a board cell
    // or at the centre of a named object (looked up when the press is due).
    void ClickCell(double seconds, int x, int y);
    void ClickObject(double seconds, const std::string& name);
    void Minimise(double seconds) { WindowEvent(seconds, SDL_WINDOWEVENT_MINIMIZED); }
    void Restore(double seconds) { WindowEvent(seconds, SDL_WINDOWEVENT_RESTORED); }
    // Runs the loop until `seconds` of its clock (the window is then closed, as the
    // player closes it); the loop's exit code.
    int RunUntil(double seconds);

    // The loop's clock, in seconds from its start, at the end of an engine frame.
    double LoopSecondsAt(long frame) const;

private:
    void WindowEvent(double seconds, Uint8 event);
    void PushButton(Vec2 screen, bool down);
    std::unique_ptr<sdl::SdlPlatform> platform_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Recorder> trace_;
    ScriptedLoopClock clock_;
    std::map<long, double> frameEnds_;  // engine frame -> loop seconds
};

}  // namespace tf::test
