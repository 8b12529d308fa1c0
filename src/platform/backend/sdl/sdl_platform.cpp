// Window and renderer of the SDL back end, its placement and settings, and the
// window loop (the events are translated in sdl_events.cpp).
#include "platform/backend/sdl/sdl_platform.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <thread>
#include <vector>

#include "platform/backend/sdl/sdl_event_state.h"
#include "platform/core/log.h"
#include "platform/core/save_report.h"
#include "platform/render/components.h"

namespace tf::sdl {
namespace {

IntRect FromSdl(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

SdlPlatform::SdlPlatform() : events_(std::make_unique<Events>()) {}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const WindowOptions& options, std::string& error) {
#ifdef __GLIBC__
    // Pictures are drawn in large short-lived buffers. With fixed thresholds every
    // large block is mapped on its own and given back when freed; glibc would
    // otherwise raise its thresholds after the first such free and keep the pages.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
    // The back key arrives as SDLK_AC_BACK instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
#if defined(__linux__) && !defined(__ANDROID__)
    // The game reads no typed text, only keys, so the X input method has nothing to
    // compose: without this it parses the locale's whole compose table (thousands of
    // lines, about 10 ms) at every start. A player's own XCOMPOSEFILE is kept.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) |
                   (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    p->portrait_ = options.portrait;
    p->settingsFile_ = options.settingsFile;
    WindowSettings remembered;
    if (!options.settingsFile.empty()) {
        WindowSettingsLoad load = LoadWindowSettings(options.settingsFile);
        if (!load.problem.empty())
            log::Warn("window settings in " + options.settingsFile.string() + " ignored: " + load.problem);
        remembered = load.settings;
    }
    IntRect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                  std::max(1, options.width), std::max(1, options.height)};
    IntRect wanted;  // where the window should end up, fitted again once its frame is known
    if (options.fitScreen) {
        // Before the window exists its frame is unknown: allow for a usual title bar
        // and correct once the window manager has said.
        const FrameBorders guess{32, 2, 2, 2};
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            place = FirstWindow(FromSdl(usable), guess);
            if (remembered.hasSize) {
                std::vector<IntRect> areas;
                for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d)
                    if (SDL_GetDisplayUsableBounds(d, &usable) == 0) areas.push_back(FromSdl(usable));
                place = FitWindow({remembered.x, remembered.y, remembered.width, remembered.height}, remembered.hasPosition,
                                  areas, guess);
            }
        }
        wanted = place;
        if (remembered.hasSize && remembered.hasPosition)
            wanted = {remembered.x, remembered.y, remembered.width, remembered.height};
    }
    p->window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!p->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    RendererPick pick = CreateRendererFor(p->window_, options.renderer);
    p->sdlRenderer_ = pick.renderer;
    p->software_ = pick.software;
    p->rendererDescription_ = pick.description;
    if (!p->sdlRenderer_) {
        error = "cannot create a renderer: " + pick.description;
        SDL_DestroyWindow(p->window_);
        p->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (options.fitScreen) {
        SDL_SetWindowMinimumSize(p->window_, kMinWindowWidth, kMinWindowHeight);
        p->RememberWindowed();
        if (options.visible) {
            // The window manager frames the window some milliseconds after it maps (and
            // never, with no window manager): the first frame does not wait for it.
            p->placement_ = {true, wanted, SDL_GetTicks64() + kFrameWaitMs};
            if (remembered.fullscreen) p->SettlePlacement(true);  // placed before it leaves the screen's edges
        }
        if (remembered.fullscreen) p->SetFullscreen(true);
    }
    p->renderer_ = std::make_unique<SdlRenderer>(p->sdlRenderer_);
    log::Info("renderer: " + p->rendererDescription_);
    return p;
}

SdlPlatform::~SdlPlatform() {
    renderer_.reset();  // textures and fonts go before their renderer
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlPlatform::SyncScreenSize(Engine& engine) {
    Events& ev = *events_;
    SDL_GetRendererOutputSize(sdlRenderer_, &ev.outW, &ev.outH);
    SDL_GetWindowSize(window_, &ev.winW, &ev.winH);
    IntRect view = portrait_ ? PortraitViewport(ev.outW, ev.outH) : IntRect{0, 0, ev.outW, ev.outH};
    if (portrait_) {
        // A resize puts the renderer's viewport back to the whole output: set it every time.
        SDL_Rect r{view.x, view.y, view.w, view.h};
        SDL_RenderSetViewport(sdlRenderer_, &r);
    }
    if (!(view == ev.view)) engine.ForceRedraw();
    ev.view = view;
    if (view.w > 0 && view.h > 0 && (engine.screenWidth() != view.w || engine.screenHeight() != view.h)) {
        const int oldW = engine.screenWidth(), oldH = engine.screenHeight();
        engine.SetScreenSize(view.w, view.h);
        // The running scene's camera follows at once, not at the next scene load.
        FitViewToScreen(engine, oldW, oldH);
        engine.ForceRedraw();
    }
    if (!fullscreen()) RememberWindowed();
}

IntRect SdlPlatform::viewport() const { return events_->view; }

// Minimised or hidden is the app in the background, as a phone's home key is; a
// window that lost the focus it had is only out of the player's hands. Either
// stops play (the loop runs no frames), but only the first is told as a pause,
// so the app coming back is told only when the window comes back.
void SdlPlatform::UpdateBackground(Engine& engine) {
    if (minimized_ != pauseTold_) {
        pauseTold_ = minimized_;
        engine.QueueAppPause(minimized_);
    }
    if (unfocused_ != unfocusTold_) {
        unfocusTold_ = unfocused_;
        engine.QueueAppFocus(!unfocused_);
    }
    bool now = minimized_ || unfocused_;
    if (now == background_) return;
    background_ = now;
    if (!now) engine.ForceRedraw();
}

void SdlPlatform::RememberWindowed() {
    if (!window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    windowed_.hasSize = windowed_.hasPosition = true;
}

// Once the window manager has framed the window, its real borders are known: move
// (or shrink) the window so that the frame, title bar included, is on screen. With
// no frame after kFrameWaitMs there is no window manager to draw one.
void SdlPlatform::SettlePlacement(bool wait) {
    if (!placement_.pending) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    for (;;) {
        if (wait) SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && top > 0) break;
        if (SDL_GetTicks64() >= placement_.deadline) break;
        if (!wait) return;  // asked again at the next pump
        SDL_Delay(10);
    }
    placement_.pending = false;
    if (fullscreen()) return;
    PlaceWindow(placement_.wanted, {top, left, bottom, right});
    RememberWindowed();
}

int SdlPlatform::placementCheckMs() const { return placement_.pending ? 10 : -1; }

void SdlPlatform::CheckPlacement() {
    SDL_PumpEvents();  // what it reads stays queued for the next pump
    SettlePlacement(false);
}

void SdlPlatform::PlaceWindow(IntRect wanted, FrameBorders frame) {
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    IntRect now;
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    SDL_GetWindowSize(window_, &now.w, &now.h);
    // Window managers differ in whether a new window's position is its frame's or its
    // client area's: ask again for the client area where it was meant to be.
    IntRect fit = FitWindow(wanted, true, {FromSdl(usable)}, frame);
    if (fit.w != now.w || fit.h != now.h) SDL_SetWindowSize(window_, fit.w, fit.h);
    if (fit.x != now.x || fit.y != now.y) SDL_SetWindowPosition(window_, fit.x, fit.y);
}

void SdlPlatform::SetIcon(const SpriteData& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<std::size_t>(picture.width) * picture.height)
        return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels.data()), picture.width,
                                                        picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

bool SdlPlatform::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlPlatform::SetFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) RememberWindowed();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::Warn(std::string("cannot switch fullscreen: ") + SDL_GetError());
    log::Info(std::string("fullscreen ") + (on ? "on" : "off"));
    SaveSettings();
}

bool SdlPlatform::SaveSettings() {
    if (settingsFile_.empty()) return true;
    if (!fullscreen()) RememberWindowed();
    WindowSettings s = windowed_;
    s.fullscreen = fullscreen();
    std::string problem = SaveWindowSettings(settingsFile_, s);
    save_report::Record(save_report::File::Window, problem.empty());
    if (problem.empty()) return true;
    log::Warn("cannot save the window settings to " + settingsFile_.string() + ": " + problem);
    return false;
}

void SdlPlatform::ApplyDisplaySettings(const Engine& engine) {
    if (engine.vSyncCount == vSyncCount_) return;
    vSyncCount_ = engine.vSyncCount;
    SDL_RenderSetVSync(sdlRenderer_, vSyncCount_ > 0 ? 1 : 0);  // unsupported: the renderer keeps its mode
}

namespace {

// Before a long wait: the pages of freed blocks inside the heap (first-frame
// drawing, a finished animation) go back to the system.
void GiveBackFreePages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

namespace {
class RealLoopClock : public LoopClock {
public:
    Clock::time_point Now() override { return Clock::now(); }
    void SleepUntil(Clock::time_point when) override { std::this_thread::sleep_until(when); }
    bool WaitForEvent(SdlPlatform& platform, int timeoutMs) override { return platform.WaitForEvent(timeoutMs); }
};
}  // namespace

int RunWindowLoop(Engine& engine, SdlPlatform& platform, LoopClock* loopClock) {
    RealLoopClock realClock;
    LoopClock& clock = loopClock ? *loopClock : realClock;
    if (!engine.renderer()) engine.SetRenderer(platform.renderer());
    // Store pages and web addresses go to the system's handler (browser or store app).
    if (!engine.urlOpener)
        engine.urlOpener = [](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) log::Warn("cannot open " + url + ": " + SDL_GetError());
        };
    if (!engine.clipboardSetter)
        engine.clipboardSetter = [](const std::string& text, const std::function<void(bool)>& done) {
            const bool copied = SDL_SetClipboardText(text.c_str()) == 0;
            if (!copied) log::Warn(std::string("cannot copy to the clipboard: ") + SDL_GetError());
            if (done) done(copied);
        };
    using Clock = LoopClock::Clock;
    constexpr double kStep = 1.0 / 60;  // game time per frame, whatever the pacing
    // Skipped frames are run on waking only up to this many; a longer quiet spell
    // had nothing due in it that the frames could change.
    constexpr int kMaxCatchUp = 600;
    auto framePeriod = [&engine] {
        const double fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    };
    auto next = clock.Now();
    bool pauseDelivered = false;
    // Work posted from another thread wakes the idle wait (SDL_PushEvent is thread-safe).
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1))
        engine.SetPostHook([wakeEvent] {
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        });
    struct ResetHook {
        Engine& engine;
        ~ResetHook() { engine.SetPostHook(nullptr); }
    } resetHook{engine};
    while (!engine.quitRequested) {
        const auto frame = framePeriod();
        platform.ApplyDisplaySettings(engine);
        if (!platform.PumpEvents(engine)) break;
        if (platform.background()) {
            // The pause is told at once and no frame runs for it: the app left at
            // this instant, so no frame is counted, no game time passes and no
            // routine steps after it (a kept game's taps keep their frames).
            if (!pauseDelivered) {
                engine.TellAppPause();
                pauseDelivered = true;
                continue;
            }
            clock.WaitForEvent(platform, 1000);
            next = clock.Now();
            continue;
        }
        pauseDelivered = false;
        engine.Advance(kStep);
        if (engine.quitRequested) break;
        next += frame;
        auto now = clock.Now();
        // After a long stall start afresh rather than racing to catch up.
        if (next + 4 * frame < now) next = now;
        if (platform.inputWaiting()) {
            // The second half of a click (its release) is due now, not a frame later.
            next = now;
            continue;
        }
        double due = engine.SecondsUntilDue();
        if (due < 1.5 * kStep) {
            // Input wakes this wait: the frame due next runs at once instead of at its
            // boundary, so a click is answered without a frame's delay. Each frame still
            // has its own slot, so game time never runs ahead of the clock.
            if (next > now) {
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
                if (ms <= 0 || !clock.WaitForEvent(platform, static_cast<int>(ms))) clock.SleepUntil(next);
            }
            continue;
        }
        // Idle: sleep until input arrives or the frame at which something is due.
        bool finite = due < kNothingDue;
        auto wake = next;
        if (finite) {
            auto frames = static_cast<long>(std::ceil(due / kStep - 1e-6));
            wake += (std::min<long>(frames, kMaxCatchUp) - 1) * frame;
        }
        auto timeoutMs = [&] {
            if (!finite) return -1;
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - clock.Now()).count();
            return static_cast<int>(std::clamp<long long>(ms, 0, 24LL * 3600 * 1000));
        };
        if (!finite || due >= 1.0) GiveBackFreePages();
        for (;;) {
            const int timeout = timeoutMs(), check = platform.placementCheckMs();
            if (check < 0 || (timeout >= 0 && timeout <= check)) {
                clock.WaitForEvent(platform, timeout);
                break;
            }
            // A new window's frame is looked for in the idle wait too, without a frame.
            if (clock.WaitForEvent(platform, check)) break;
            platform.CheckPlacement();
        }
        now = clock.Now();
        if (!finite) {
            next = now;  // nothing ran in the gap, so the gap holds no frames
            continue;
        }
        // The frames that fell in the gap come now, quietly and in order (a clock
        // that counts every frame sees them all); the current one follows with input.
        long gap = now < next ? 0 : static_cast<long>((now - next) / frame);
        long run = std::min<long>(gap, kMaxCatchUp);
        // Each slot holds as many game frames as a drawn frame does: a watched
        // game at x4 runs four a slot through a quiet spell as through a busy one.
        for (long i = 0; i < run && !engine.quitRequested; ++i) engine.Advance(kStep);
        next = gap > kMaxCatchUp ? now : next + run * frame;
    }
    return 0;
}

}  // namespace tf::sdl
