// The SDL back end's event translation: each pump turns the waiting SDL events
// into one frame's engine input and app events, one handler per kind of event.
// Input edges that would collide within one frame (a press and its release, a
// finger that lands and lifts) are held back to the next pump in arrival order, so
// the engine, which reacts to one edge per frame, never loses a tap; the rule is
// PumpFrame::HoldBack, and the back key is the one input it never holds back.
#include <SDL.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/backend/sdl/sdl_event_state.h"
#include "platform/backend/sdl/sdl_platform.h"
#include "platform/core/log.h"

namespace tf::sdl {
namespace {


// The engine's code for a key, 0 for keys the game has no use for.
int GameKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_F2: return KeyCode::F2;
        default: break;
    }
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<int>(sym);  // SDL letters are their ASCII
    return 0;
}

// Held keys repeat only where repeating makes sense: moving the cursor.
bool Repeats(int key) {
    return key == KeyCode::UpArrow || key == KeyCode::DownArrow || key == KeyCode::LeftArrow ||
           key == KeyCode::RightArrow || key == KeyCode::W || key == KeyCode::A || key == KeyCode::S ||
           key == KeyCode::D || key == KeyCode::Tab;
}

int GameModifiers(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? KeyMod::Shift : 0) | ((mod & KMOD_CTRL) ? KeyMod::Ctrl : 0) |
           ((mod & KMOD_ALT) ? KeyMod::Alt : 0);
}

enum class Device { None, Mouse, Finger };
Device DeviceOf(const SDL_Event& e, SDL_FingerID& finger) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return Device::Mouse;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger = e.tfinger.fingerId; return Device::Finger;
        default: return Device::None;
    }
}
bool IsMotion(const SDL_Event& e) { return e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION; }
bool IsPress(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN; }

// What a pathological stream (a stuck touch screen) may still leave waiting.
constexpr std::size_t kMaxDeferred = 64;

}  // namespace

void SdlPlatform::Events::Defer(const SDL_Event& e) {
    SDL_FingerID finger = 0, other = 0;
    Device device = DeviceOf(e, finger);
    auto same = [&](const SDL_Event& d) { return DeviceOf(d, other) == device && (device != Device::Finger || other == finger); };
    if (IsMotion(e)) {
        // Replace this device's waiting motion if no edge of it follows that motion.
        for (auto it = deferred.rbegin(); it != deferred.rend(); ++it) {
            if (!same(*it)) continue;
            if (IsMotion(*it)) {
                deferred.erase(std::next(it).base());
            }
            break;
        }
        if (deferred.size() < kMaxDeferred) deferred.push_back(e);
        return;
    }
    std::vector<std::size_t> edges;  // this device's waiting presses and releases
    for (std::size_t i = 0; i < deferred.size(); ++i)
        if (same(deferred[i]) && !IsMotion(deferred[i])) edges.push_back(i);
    if (!edges.empty() && IsPress(deferred[edges.back()]) == IsPress(e)) {
        deferred[edges.back()] = e;  // the same edge twice: the later one stands
        return;
    }
    if (edges.size() >= 2) {
        // Waiting: release, press; now a release (or the other way round). The last
        // two form a click that no frame can show: drop both, keeping only where
        // the pointer went.
        deferred.erase(deferred.begin() + static_cast<std::ptrdiff_t>(edges.back()));
        SDL_Event moved{};
        if (device == Device::Mouse) {
            moved.type = SDL_MOUSEMOTION;
            moved.motion.windowID = e.button.windowID;
            moved.motion.which = e.button.which;
            moved.motion.x = e.button.x;
            moved.motion.y = e.button.y;
        } else {
            moved.type = SDL_FINGERMOTION;
            moved.tfinger = e.tfinger;
            moved.tfinger.type = SDL_FINGERMOTION;
        }
        Defer(moved);
        return;
    }
    if (deferred.size() >= kMaxDeferred) {
        // Make room by forgetting the oldest motion; edges are what matter.
        auto m = std::find_if(deferred.begin(), deferred.end(), IsMotion);
        if (m == deferred.end()) return;
        deferred.erase(m);
    }
    deferred.push_back(e);
}


// The frame one pump builds, and what it has held back so far.
struct SdlPlatform::PumpFrame {
    explicit PumpFrame(Events& events) : ev(events) {
        in.mousePosition = ev.mouse;
        in.mouseHeld = ev.held;
        // Every finger still down is reported each frame, Stationary unless it moves.
        for (const auto& f : ev.fingers) {
            seen.push_back({f.sdlId, in.touches.size()});
            in.touches.push_back({f.id, f.position, TouchPhase::Stationary});
        }
    }
    // This frame's entry of a finger, nullptr when it has none.
    Touch* Entry(SDL_FingerID id) {
        for (const Seen& s : seen)
            if (s.sdlId == id) return &in.touches[s.index];
        return nullptr;
    }
    std::vector<Events::Finger>::iterator Active(SDL_FingerID id) {
        return std::find_if(ev.fingers.begin(), ev.fingers.end(), [&](const auto& f) { return f.sdlId == id; });
    }
    // The deferral rule, for every input event: once one is held back for the next
    // pump, every later one is too, so they keep their order; an edge that collides
    // with one this frame already shows (a second press or release, a finger that
    // lifts in the frame it landed) starts holding back. The back key is never held
    // back: the way out must answer at once. A pointer leaving the window while
    // input waits is dropped (the held-back input says where the pointer went).
    bool HoldBack(const SDL_Event& e, bool collides) {
        if (e.type == SDL_KEYDOWN && GameKey(e.key.keysym.sym) == KeyCode::Escape) return false;
        if (!deferring && !collides) return false;
        deferring = true;
        if (e.type == SDL_KEYDOWN) {
            if (ev.deferred.size() < kMaxDeferred) ev.deferred.push_back(e);
        } else if (e.type != SDL_WINDOWEVENT) {
            ev.Defer(e);
        }
        return true;
    }

    struct Seen {
        SDL_FingerID sdlId;
        std::size_t index;
    };
    Events& ev;
    FrameInput in;
    std::vector<Seen> seen;  // the fingers with an entry in this frame's touches
    bool running = true;
    bool deferring = false;
};

bool SdlPlatform::PumpEvents(Engine& engine) {
#ifdef __ANDROID__
    engine.platform = RuntimePlatform::Android;
#endif
    SyncScreenSize(engine);
    PumpFrame frame(*events_);
    // What the last pump held back comes first, in its order, then what is new.
    std::deque<SDL_Event> queue;
    queue.swap(events_->deferred);
    SDL_Event e;
    auto next = [&] {
        if (queue.empty()) return SDL_PollEvent(&e) == 1;
        e = queue.front();
        queue.pop_front();
        return true;
    };
    while (next()) Handle(engine, frame, e);
    SettlePlacement(false);
    engine.SetInput(frame.in);
    return frame.running;
}

void SdlPlatform::Handle(Engine& engine, PumpFrame& frame, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: frame.running = false; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND: OnAppEvent(engine, e); break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET: OnRenderReset(engine, e); break;
        case SDL_WINDOWEVENT: OnWindowEvent(engine, frame, e); break;
        case SDL_MOUSEMOTION: OnMouseMotion(frame, e); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: OnMouseButton(frame, e); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: OnFinger(engine, frame, e); break;
        case SDL_KEYDOWN: OnKey(frame, e); break;
        default: break;
    }
}

void SdlPlatform::OnAppEvent(Engine& engine, const SDL_Event& e) {
    minimized_ = e.type != SDL_APP_DIDENTERFOREGROUND;
    UpdateBackground(engine);
}

void SdlPlatform::OnRenderReset(Engine& engine, const SDL_Event& e) {
    if (e.type == SDL_RENDER_DEVICE_RESET) renderer_->DropTextures();
    engine.ForceRedraw();
}

void SdlPlatform::OnWindowEvent(Engine& engine, PumpFrame& frame, const SDL_Event& e) {
    if (e.window.windowID != SDL_GetWindowID(window_)) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            SyncScreenSize(engine);
            engine.ForceRedraw();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimized_ = true;
            UpdateBackground(engine);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            UpdateBackground(engine);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focusSeen_ = true;
            unfocused_ = false;
            UpdateBackground(engine);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A window that never had the focus (no window manager) runs on.
            unfocused_ = focusSeen_;
            UpdateBackground(engine);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // The pointer is gone: nothing is hovered any more.
            if (frame.HoldBack(e, false)) break;
            frame.in.mousePosition = frame.ev.mouse = {-1e6f, -1e6f};
            frame.in.mouseMoved = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED: engine.ForceRedraw(); break;
        case SDL_WINDOWEVENT_CLOSE: frame.running = false; break;
        default: break;
    }
}

void SdlPlatform::OnMouseMotion(PumpFrame& frame, const SDL_Event& e) {
    if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // touches report themselves
    if (frame.HoldBack(e, false)) return;
    FrameInput& in = frame.in;
    in.mousePosition = frame.ev.mouse = frame.ev.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    in.mouseMoved = true;
}

void SdlPlatform::OnMouseButton(PumpFrame& frame, const SDL_Event& e) {
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    FrameInput& in = frame.in;
    if (frame.HoldBack(e, in.mouseDown || in.mouseUp)) return;
    in.mousePosition = frame.ev.mouse = frame.ev.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    (down ? in.mouseDown : in.mouseUp) = true;
    in.mouseHeld = frame.ev.held = down;
}

void SdlPlatform::OnFinger(Engine& engine, PumpFrame& frame, const SDL_Event& e) {
    if (engine.platform != RuntimePlatform::Android) {
        engine.platform = RuntimePlatform::Android;
        log::Info("touch input seen: following the phone rules");
    }
    Touch* t = frame.Entry(e.tfinger.fingerId);
    bool edge = t && (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended);
    bool clash = e.type == SDL_FINGERMOTION ? (t && t->phase == TouchPhase::Ended) : edge;
    if (frame.HoldBack(e, clash)) return;
    FrameInput& in = frame.in;
    Events& ev = frame.ev;
    Vec2 at = ev.FromTouch(e.tfinger.x, e.tfinger.y);
    if (e.type == SDL_FINGERDOWN) {
        if (frame.Active(e.tfinger.fingerId) != ev.fingers.end()) return;
        // With multi-touch off a second finger is not reported at all.
        if (!engine.multiTouchEnabled && !ev.fingers.empty()) return;
        // The smallest id not held by a finger reported this frame.
        int id = 0;
        while (std::any_of(in.touches.begin(), in.touches.end(), [&](const Touch& x) { return x.fingerId == id; })) ++id;
        ev.fingers.push_back({e.tfinger.fingerId, id, at});
        frame.seen.push_back({e.tfinger.fingerId, in.touches.size()});
        in.touches.push_back({id, at, TouchPhase::Began});
        return;
    }
    auto f = frame.Active(e.tfinger.fingerId);
    if (f == ev.fingers.end() || !t) return;
    t->position = f->position = at;
    if (e.type == SDL_FINGERMOTION) {
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    } else {
        t->phase = TouchPhase::Ended;
        ev.fingers.erase(f);
    }
}

void SdlPlatform::OnKey(PumpFrame& frame, const SDL_Event& e) {
    SDL_Keycode sym = e.key.keysym.sym;
    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        if (!e.key.repeat) SetFullscreen(!fullscreen());
        return;
    }
    int key = GameKey(sym);
    if (!key || (e.key.repeat && !Repeats(key))) return;
    if (frame.HoldBack(e, false)) return;
    FrameInput& in = frame.in;
    // The back key counts once a frame, however often it came.
    if (key != KeyCode::Escape || std::find(in.keysDown.begin(), in.keysDown.end(), key) == in.keysDown.end())
        in.keysDown.push_back(key);
    in.modifiers |= GameModifiers(e.key.keysym.mod);
}

bool SdlPlatform::WaitForEvent(int timeoutMs) {
    if (!events_->deferred.empty()) return true;  // input is already waiting
    // The event is taken and handed to the next pump first, in its place in the order.
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs < 0 ? -1 : timeoutMs) != 1) return false;
    events_->deferred.push_back(e);
    return true;
}

bool SdlPlatform::inputWaiting() const { return !events_->deferred.empty(); }


}  // namespace tf::sdl
