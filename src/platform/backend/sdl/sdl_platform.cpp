// Window, renderer and event translation for the SDL back end, and the window loop.
// Input edges that would collide within one frame (a press and its release, a
// finger that lands and lifts) are held back to the next pump in arrival order, so
// the engine, which reacts to one edge per frame, never loses a tap.
#include "platform/backend/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "platform/core/log.h"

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

    // Window coordinates to engine pixels: scaled to the output, y flipped.
    Vec2 FromWindow(float x, float y) const {
        float sx = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
        float sy = winH > 0 ? static_cast<float>(outH) / static_cast<float>(winH) : 1.0f;
        return {x * sx, static_cast<float>(outH) - 1 - y * sy};
    }
    // Normalized touch coordinates (0..1 across the window, y down) to engine pixels.
    Vec2 FromTouch(float fx, float fy) const {
        float x = std::clamp(fx * static_cast<float>(outW), 0.0f, static_cast<float>(std::max(outW - 1, 0)));
        float y = std::clamp(fy * static_cast<float>(outH), 0.0f, static_cast<float>(std::max(outH - 1, 0)));
        return {x, static_cast<float>(outH) - 1 - y};
    }
};

SdlPlatform::SdlPlatform() : events_(std::make_unique<Events>()) {}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const WindowOptions& options, std::string& error) {
    // The back key arrives as SDLK_AC_BACK instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) |
                   (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!p->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    p->sdlRenderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!p->sdlRenderer_) p->sdlRenderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!p->sdlRenderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(p->window_);
        p->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    p->img_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    p->renderer_ = std::make_unique<SdlRenderer>(p->sdlRenderer_);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(p->sdlRenderer_, &info) == 0)
        log::Info(std::string("renderer: ") + (info.name ? info.name : "?"));
    return p;
}

SdlPlatform::~SdlPlatform() {
    renderer_.reset();  // textures and fonts go before their renderer
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (img_) IMG_Quit();
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlPlatform::SyncScreenSize(Engine& engine) {
    Events& ev = *events_;
    SDL_GetRendererOutputSize(sdlRenderer_, &ev.outW, &ev.outH);
    SDL_GetWindowSize(window_, &ev.winW, &ev.winH);
    if (ev.outW > 0 && ev.outH > 0 && (engine.screenWidth() != ev.outW || engine.screenHeight() != ev.outH)) {
        engine.SetScreenSize(ev.outW, ev.outH);
        engine.ForceRedraw();
    }
}

void SdlPlatform::EnterBackground(Engine& engine) {
    if (background_) return;
    background_ = true;
    engine.QueueAppPause(true);
}

void SdlPlatform::LeaveBackground(Engine& engine) {
    if (!background_) return;
    background_ = false;
    engine.QueueAppPause(false);
    engine.ForceRedraw();
}

bool SdlPlatform::PumpEvents(Engine& engine) {
#ifdef __ANDROID__
    engine.platform = RuntimePlatform::Android;
#endif
    Events& ev = *events_;
    SyncScreenSize(engine);
    FrameInput in;
    in.mousePosition = ev.mouse;
    in.mouseHeld = ev.held;
    // Every finger still down is reported each frame, Stationary unless it moves.
    struct Seen {
        SDL_FingerID sdlId;
        std::size_t index;
    };
    std::vector<Seen> seen;
    for (const auto& f : ev.fingers) {
        seen.push_back({f.sdlId, in.touches.size()});
        in.touches.push_back({f.id, f.position, TouchPhase::Stationary});
    }
    auto entry = [&](SDL_FingerID id) -> Touch* {
        for (const Seen& s : seen)
            if (s.sdlId == id) return &in.touches[s.index];
        return nullptr;
    };
    auto active = [&](SDL_FingerID id) {
        return std::find_if(ev.fingers.begin(), ev.fingers.end(), [&](const auto& f) { return f.sdlId == id; });
    };

    bool running = true, deferring = false;
    std::deque<SDL_Event> queue;
    queue.swap(ev.deferred);
    SDL_Event e;
    auto next = [&] {
        if (!queue.empty()) {
            e = queue.front();
            queue.pop_front();
            return true;
        }
        return SDL_PollEvent(&e) == 1;
    };
    const Uint32 windowId = SDL_GetWindowID(window_);
    while (next()) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                running = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                EnterBackground(engine);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                LeaveBackground(engine);
                break;
            case SDL_RENDER_DEVICE_RESET:
            case SDL_RENDER_TARGETS_RESET:
                if (e.type == SDL_RENDER_DEVICE_RESET) renderer_->DropTextures();
                engine.ForceRedraw();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != windowId) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        SyncScreenSize(engine);
                        engine.ForceRedraw();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        EnterBackground(engine);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        LeaveBackground(engine);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        engine.ForceRedraw();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        running = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches report themselves
                if (deferring) {
                    ev.deferred.push_back(e);
                    break;
                }
                in.mousePosition = ev.mouse = ev.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (deferring || in.mouseDown || in.mouseUp) {
                    deferring = true;
                    ev.deferred.push_back(e);
                    break;
                }
                in.mousePosition = ev.mouse = ev.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                (down ? in.mouseDown : in.mouseUp) = true;
                in.mouseHeld = ev.held = down;
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (engine.platform != RuntimePlatform::Android) {
                    engine.platform = RuntimePlatform::Android;
                    log::Info("touch input seen: following the phone rules");
                }
                Touch* t = entry(e.tfinger.fingerId);
                bool edge = t && (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended);
                bool clash = e.type == SDL_FINGERMOTION ? (t && t->phase == TouchPhase::Ended) : edge;
                if (deferring || clash) {
                    deferring = true;
                    ev.deferred.push_back(e);
                    break;
                }
                Vec2 at = ev.FromTouch(e.tfinger.x, e.tfinger.y);
                if (e.type == SDL_FINGERDOWN) {
                    if (active(e.tfinger.fingerId) != ev.fingers.end()) break;
                    // With multi-touch off a second finger is not reported at all.
                    if (!engine.multiTouchEnabled && !ev.fingers.empty()) break;
                    // The smallest id not held by a finger reported this frame.
                    int id = 0;
                    while (std::any_of(in.touches.begin(), in.touches.end(), [&](const Touch& x) { return x.fingerId == id; }))
                        ++id;
                    ev.fingers.push_back({e.tfinger.fingerId, id, at});
                    seen.push_back({e.tfinger.fingerId, in.touches.size()});
                    in.touches.push_back({id, at, TouchPhase::Began});
                    break;
                }
                auto f = active(e.tfinger.fingerId);
                if (f == ev.fingers.end() || !t) break;
                t->position = f->position = at;
                if (e.type == SDL_FINGERMOTION) {
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                } else {
                    t->phase = TouchPhase::Ended;
                    ev.fingers.erase(f);
                }
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK && e.key.keysym.sym != SDLK_h) break;
                if (deferring) {
                    ev.deferred.push_back(e);
                    break;
                }
                in.keysDown.push_back(e.key.keysym.sym == SDLK_h ? KeyCode::H : KeyCode::Escape);
                break;
            default:
                break;
        }
    }
    engine.SetInput(in);
    return running;
}

void SdlPlatform::WaitForEvent(int timeoutMs) {
    if (!events_->deferred.empty()) return;  // input is already waiting
    SDL_WaitEventTimeout(nullptr, std::max(0, timeoutMs));
}

void SdlPlatform::ApplyDisplaySettings(const Engine& engine) {
    if (engine.vSyncCount == vSyncCount_) return;
    vSyncCount_ = engine.vSyncCount;
    SDL_RenderSetVSync(sdlRenderer_, vSyncCount_ > 0 ? 1 : 0);  // unsupported: the renderer keeps its mode
}

int RunWindowLoop(Engine& engine, SdlPlatform& platform) {
    if (!engine.renderer()) engine.SetRenderer(platform.renderer());
    // Store pages and web addresses go to the system's handler (browser or store app).
    if (!engine.urlOpener)
        engine.urlOpener = [](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) log::Warn("cannot open " + url + ": " + SDL_GetError());
        };
    using Clock = std::chrono::steady_clock;
    auto framePeriod = [&engine] {
        const double fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    };
    auto next = Clock::now();
    bool pauseDelivered = false;
    while (!engine.quitRequested) {
        const auto frame = framePeriod();
        platform.ApplyDisplaySettings(engine);
        if (!platform.PumpEvents(engine)) break;
        if (platform.background()) {
            // One frame hands the pause to the game; after that nothing ticks.
            if (!pauseDelivered) {
                engine.Frame(1.0 / 60);
                pauseDelivered = true;
                continue;
            }
            platform.WaitForEvent(1000);
            next = Clock::now();
            continue;
        }
        pauseDelivered = false;
        engine.Frame(1.0 / 60);
        next += frame;
        auto now = Clock::now();
        // After a long stall start afresh rather than racing to catch up.
        if (next + 4 * frame < now) next = now;
        if (next > now) std::this_thread::sleep_until(next);
    }
    return 0;
}

}  // namespace tf::sdl
