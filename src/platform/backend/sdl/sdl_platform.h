// The desktop and phone back end: an SDL window with a renderer, turning SDL events
// into the engine's input and app events, and the paced window loop. One platform
// per process. Screen positions handed to the engine are renderer output pixels
// with the origin at the lower-left: x = SDL x, y = height - 1 - SDL y, so the
// bottom-left pixel is (0, 0) and the top row is height - 1 (window coordinates
// are first scaled to output pixels on high-density displays).
// The engine's platform kind stays LinuxPlayer until a touch arrives; from then on
// it is Android, so the game follows its phone rules (touches, the back key). On
// an Android build it is Android from the first pump.
// Keys reach the engine as its own key codes; F11 and Alt+Enter switch fullscreen
// here and never reach the game. The app is in the background (an app pause) while
// the window is minimised or hidden; a window that lost the focus it once had is
// told as a focus change, not as a pause. Play stops in both cases.
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/sdl/renderer_choice.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/backend/sdl/window_placement.h"
#include "platform/backend/sdl/window_settings.h"
#include "platform/engine.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tf::sdl {

struct WindowOptions {
    int width = 540, height = 960;
    std::string title = "Tilefall";
    bool resizable = true;
    bool visible = true;
    // The desktop game window: sized and placed to fit the usable screen (or as
    // remembered in settingsFile), never smaller than the minimum, and drawn into
    // the largest 9:16 part of the window with bars round it.
    bool fitScreen = false;
    bool portrait = false;
    std::filesystem::path settingsFile;  // empty: nothing remembered
    RendererChoice renderer = RendererChoice::Auto;
};

class SdlPlatform {
public:
    // Creates the window and a renderer as options.renderer asks (see
    // renderer_choice.h; under SDL_VIDEODRIVER=dummy only software exists).
    // nullptr and a message on failure, such as when there is no display.
    static std::unique_ptr<SdlPlatform> Create(const WindowOptions& options, std::string& error);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Renderer* renderer() { return renderer_.get(); }
    SdlRenderer& sdlRenderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    // What renderer was chosen and why, as logged at start.
    const std::string& rendererDescription() const { return rendererDescription_; }
    bool softwareRenderer() const { return software_; }

    // Turns pending SDL events into this frame's engine input and app events;
    // false when the window was closed or the app asked to quit. Call once per
    // engine frame: a press and a release of the same button or finger in one pump
    // are split over two frames (the release is held back), so a quick tap is still
    // seen as a press followed by a release. What waits is bounded: a burst of
    // clicks collapses to the first and the last state, and the back key is never
    // held back behind them.
    bool PumpEvents(Engine& engine);
    // Play is stopped: minimised, hidden or without the focus it had.
    bool background() const { return background_; }
    // The window's icon, from the game's art (RGBA pixels).
    void SetIcon(const SpriteData& picture);
    void SetFullscreen(bool on);
    bool fullscreen() const;
    // Writes size, position and fullscreen state to the settings file (if any);
    // false with a warning when that fails.
    bool SaveSettings();
    // Where the game is drawn inside the renderer output (pixels, y down).
    IntRect viewport() const;
    // Blocks until an event arrives or timeoutMs passes (no busy waiting; a
    // negative timeout waits for ever). True when an event is waiting for the pump.
    bool WaitForEvent(int timeoutMs);
    // Input held back from the last pump waits for the next frame.
    bool inputWaiting() const;
    // Follows the engine's vertical-sync choice (applied when it changes).
    void ApplyDisplaySettings(const Engine& engine);
    // While the new window waits for its frame to be placed on screen, the loop
    // looks again after this many milliseconds; -1 when nothing waits.
    int placementCheckMs() const;
    void CheckPlacement();

private:
    SdlPlatform();
    struct Events;     // input state carried between pumps
    struct PumpFrame;  // the frame one pump builds
    // One handler per kind of event (sdl_events.cpp).
    void Handle(Engine& engine, PumpFrame& frame, const SDL_Event& e);
    void OnAppEvent(Engine& engine, const SDL_Event& e);
    void OnRenderReset(Engine& engine, const SDL_Event& e);
    void OnWindowEvent(Engine& engine, PumpFrame& frame, const SDL_Event& e);
    void OnMouseMotion(PumpFrame& frame, const SDL_Event& e);
    void OnMouseButton(PumpFrame& frame, const SDL_Event& e);
    void OnFinger(Engine& engine, PumpFrame& frame, const SDL_Event& e);
    void OnKey(PumpFrame& frame, const SDL_Event& e);
    void SyncScreenSize(Engine& engine);
    void UpdateBackground(Engine& engine);
    void RememberWindowed();
    // wait: block until the frame is known (or kFrameWaitMs passed); otherwise only look.
    void SettlePlacement(bool wait);
    void PlaceWindow(IntRect wanted, FrameBorders frame);
    static constexpr unsigned kFrameWaitMs = 200;
    struct Placement {
        bool pending = false;
        IntRect wanted;
        unsigned long long deadline = 0;  // SDL ticks
    } placement_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<Events> events_;
    bool background_ = false;
    bool minimized_ = false, unfocused_ = false, focusSeen_ = false;
    bool pauseTold_ = false, unfocusTold_ = false;  // what the engine was last told
    bool portrait_ = false;
    std::filesystem::path settingsFile_;
    WindowSettings windowed_;  // the last windowed geometry, kept while fullscreen
    bool software_ = false;
    std::string rendererDescription_;
    int vSyncCount_ = 0;  // the renderer is created without vertical sync
};

// What the window loop keeps time and waits with. The real one is the steady clock,
// sleeping and SDL's event wait; a test hands the loop a scripted one, whose time
// moves only when the loop sleeps or waits and whose events arrive at set times.
class LoopClock {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~LoopClock() = default;
    virtual Clock::time_point Now() = 0;
    virtual void SleepUntil(Clock::time_point when) = 0;
    // Blocks until an event waits for the pump or timeoutMs passes (negative: no
    // limit); true when an event waits.
    virtual bool WaitForEvent(SdlPlatform& platform, int timeoutMs) = 0;
};

// The window loop: the engine's target frame rate (60 when it sets none) paced by sleeping; each frame pumps events and
// runs engine.Frame(1/60), which draws only when the picture changed. While play is
// stopped (minimised, hidden, or without the focus it had) the game does not tick: the
// pause or focus loss is told outside any frame, then the loop sleeps until an event.
// While nothing is due it sleeps until input or the next deadline, and on waking runs
// the frames that fell in the sleep, as many game frames a slot as a drawn frame holds
// (a watched game's speed). Sets the platform's renderer on the engine if it has none.
// Returns 0 when the window is closed or engine.quitRequested is set. clock: none, the
// real one.
int RunWindowLoop(Engine& engine, SdlPlatform& platform, LoopClock* clock = nullptr);

}  // namespace tf::sdl
