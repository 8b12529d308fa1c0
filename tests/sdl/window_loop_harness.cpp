// WindowLoopHarness: the scripted clock and the game around the real window loop.
#include "window_loop_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/main.h"
#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/store/store.h"
#include "scenes/game_scene.h"
#include "sdl_test_util.h"

namespace tf::test {

// The time counts from the clock's start, not from now. An action set for a moment already past is
// kept and runs at the next RunDue.
void ScriptedLoopClock::At(double seconds, std::function<void()> action) {
    script_.emplace(start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)), std::move(action));
}

// Runs what is due one action at a time, moving the clock to each action's time first, so an
// action that reads the clock sees its own moment. The front of the script is looked up afresh on
// each pass, so an action may itself add more through At.
void ScriptedLoopClock::RunDue(Clock::time_point upTo) {
    while (!script_.empty() && script_.begin()->first <= upTo) {
        auto it = script_.begin();
        // An overdue action must not turn the clock back: one set for 3.00 s and reached at 3.01 s
        // runs at 3.01 s.
        now_ = std::max(now_, it->first);
        std::function<void()> action = std::move(it->second);
        // Taken out before it is called, so the script holds no half-run entry if the action
        // changes it.
        script_.erase(it);
        action();
    }
}

void ScriptedLoopClock::SleepUntil(Clock::time_point when) {
    const Clock::time_point from = now_;
    // A sleep is not woken by events: what is due in it waits for the next pump.
    RunDue(when);
    now_ = std::max(now_, when);
    Waited(from);
}

bool ScriptedLoopClock::WaitForEvent(sdl::SdlPlatform& platform, int timeoutMs) {
    const Clock::time_point from = now_;
    RunDue(now_);
    if (platform.WaitForEvent(0)) return true;
    const Clock::time_point limit =
        timeoutMs < 0 ? Clock::time_point::max() : now_ + std::chrono::milliseconds(timeoutMs);
    while (!script_.empty() && script_.begin()->first <= limit) {
        RunDue(script_.begin()->first);
        if (platform.WaitForEvent(0)) {
            Waited(from);
            return true;
        }
    }
    if (timeoutMs < 0) {
        // Nothing will ever come: a wait for ever would hang the test.
        ADD_FAILURE() << "the loop waits for ever with nothing scripted";
        // The script is empty here, so a quit event is queued to end the loop. The clock stays
        // put, as the limit is the largest time point.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return true;
    }
    now_ = limit;
    Waited(from);
    return false;
}

int ScriptedLoopClock::WaitsLongerThan(double seconds) const {
    return static_cast<int>(std::count_if(waits_.begin(), waits_.end(), [&](double w) { return w > seconds; }));
}

WindowLoopHarness::WindowLoopHarness() {
    platform_ = MakePlatform(288, 512);  // small: the loop is under test, not the picture
    // Silent, in memory, no adverts: the game as a window run sets it up.
    host_ = std::make_unique<Host>(CreateGameServices("", true, true, false));
    host_->store().SetInt(PrefKeys::Pref_Key_GuideShown, 1);  // not a first run: no how-to-play guide
    Engine& e = engine();
    e.SetRenderer(platform_->renderer());
    platform_->PumpEvents(e);
    // Made after the store is set up, so the trace does not begin with that write.
    trace_ = std::make_unique<Recorder>(e);
    // A hook already in place is kept and called first.
    std::function<void()> frameEnd = e.onFrameEnd;
    e.onFrameEnd = [this, frameEnd] {
        if (frameEnd) frameEnd();
        frameEnds_[static_cast<long>(engine().frameCount())] = clock_.Seconds();
    };
    Main::continueMode = false;
    log::SetEnabled(false);  // as the title does at the start of a window run
}

// The platform, whose renderer the engine holds, goes last as a member.
WindowLoopHarness::~WindowLoopHarness() {
    trace_.reset();
    host_.reset();  // the engine first, then the services
}

void WindowLoopHarness::StartGame(GameMode mode, const std::vector<int>& draws) {
    Main::gameMode = mode;
    // Seed and queued draws must be in place before the scene loads at once; without draws the
    // fixed seed still makes runs repeat.
    engine().random().Seed(7);
    if (!draws.empty()) engine().random().QueueInts(draws);
    engine().LoadSceneNow(scenes::kGameScene);
}

void WindowLoopHarness::PushButton(Vec2 screen, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.windowID = SDL_GetWindowID(platform_->window());
    // Screen points have their origin at the lower left; the window's at the top.
    e.button.x = static_cast<int>(screen.x);
    // On a screen 512 high, y 0 becomes 511 and y 511 becomes 0.
    e.button.y = engine().screenHeight() - 1 - static_cast<int>(screen.y);
    SDL_PushEvent(&e);
}

void WindowLoopHarness::ClickCell(double seconds, int x, int y) {
    auto where = [this, x, y] {
        Camera* cam = engine().FindObjectOfType<Camera>();
        Vec3 s = cam ? cam->WorldToScreenPoint(Main::CellPosition(x, y, 0) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0})
                     : Vec3{};
        return Vec2{s.x, s.y};
    };
    At(seconds, [this, where] { PushButton(where(), true); });
    At(seconds + 0.05, [this, where] { PushButton(where(), false); });
}

void WindowLoopHarness::ClickObject(double seconds, const std::string& name) {
    auto where = [this, name] {
        GameObject* go = engine().Find(name);
        Camera* cam = engine().FindObjectOfType<Camera>();
        Rect area;
        EXPECT_TRUE(go && cam && engine().PressArea(go, area)) << "no " << name << " to click";
        // The failed check does not stop the lambda, so a missing object gives a click just
        // outside the window.
        if (!go || !cam || !engine().PressArea(go, area)) return Vec2{-1, -1};
        Vec3 s = cam->WorldToScreenPoint({area.x + area.w / 2, area.y + area.h / 2, 0});
        return Vec2{s.x, s.y};
    };
    // Shared by both actions, so the release lands where the press did even if the object has
    // moved or gone.
    auto at = std::make_shared<Vec2>();
    At(seconds, [this, where, at] {
        *at = where();
        PushButton(*at, true);
    });
    At(seconds + 0.05, [this, at] { PushButton(*at, false); });
}

void WindowLoopHarness::WindowEvent(double seconds, Uint8 event) {
    At(seconds, [this, event] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(platform_->window());
        SDL_PushEvent(&e);
    });
}

int WindowLoopHarness::RunUntil(double seconds) {
    // Actions added earlier for this same time still run before the quit.
    At(seconds, [] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    return sdl::RunWindowLoop(engine(), *platform_, &clock_);
}

double WindowLoopHarness::LoopSecondsAt(long frame) const {
    auto it = frameEnds_.find(frame);
    // -1 marks a frame whose end was never recorded.
    return it == frameEnds_.end() ? -1 : it->second;
}

}  // namespace tf::test
