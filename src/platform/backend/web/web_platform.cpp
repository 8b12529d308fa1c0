// Page events, the frame loop and the saved-data folder. The page script
// (page/tilefall-page.js) queues events as records of four integers
// {kind, pointer id, x, y} in canvas pixels from the top-left; each frame takes them.
#include "platform/backend/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/components.h"

namespace {

enum Kind { MouseDown = 1, MouseMove, MouseUp, TouchDown, TouchMove, TouchUp, TouchCancel, BackKey, Hidden, Shown, Key,
            Copied };  // Key: {kind, key code, KeyMod flags, 0}; Copied: {kind, request, copied 0 or 1, 0}

void (*g_storageReady)(bool) = nullptr;

// The browser's answers to the folder's write-backs: a save is kept only once its
// write-back has been, so a failed one counts as a failed save.
struct WriteBacks {
    std::uint64_t failures = 0;
    bool lastFailed = false;
} g_writeBacks;

}  // namespace

// clang-format off
EM_JS(void, tf_web_mount, (const char* folder), {
    const path = UTF8ToString(folder);
    try { FS.mkdir(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        if (err) console.warn("saved data could not be read:", err);
        setTimeout(function() { window.tilefallStorageMs = performance.now(); Module._tf_web_storage_ready(err ? 0 : 1); }, 0);
    });
});
EM_JS(void, tf_web_persist, (), { tfPage.persist(); });
EM_JS(int, tf_web_take_events, (int* out, int maxRecords), { return tfPage.takeEvents(HEAP32, out >> 2, maxRecords); });
EM_JS(int, tf_web_canvas_w, (), { return tfPage.canvas.width; });
EM_JS(int, tf_web_canvas_h, (), { return tfPage.canvas.height; });
EM_JS(double, tf_web_device_scale, (), { return tfPage.canvas.width / Math.max(1, tfPage.canvas.getBoundingClientRect().width); });
EM_JS(void, tf_web_frame_drawn, (double frame), { tfPage.frameDrawn(frame); });
EM_JS(void, tf_web_copy, (int request, const char* text), { tfPage.copy(request, UTF8ToString(text)); });
EM_JS(void, tf_web_open, (const char* url), { tfPage.open(UTF8ToString(url)); });
EM_JS(void, tf_web_take_back, (int taken), { tfPage.takeBack(taken); });
EM_JS(void, tf_web_sleep, (double ms), { tfPage.sleep(ms); });
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void tf_web_storage_ready(int ok) {
    if (g_storageReady) g_storageReady(ok != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tf_web_written_back(int ok) {
    if (!ok) ++g_writeBacks.failures;
    g_writeBacks.lastFailed = !ok;
}

namespace tf::web {

void MountStorage(void (*ready)(bool)) {
    g_storageReady = ready;
    tf_web_mount(kDataFolder);
}

void PersistStorage() { tf_web_persist(); }

namespace {

class PersistingStore final : public Store {
public:
    explicit PersistingStore(std::unique_ptr<Store> inner) : inner_(std::move(inner)) {}
    void SetInt(std::string_view key, std::int32_t value) override { inner_->SetInt(key, value); }
    std::int32_t GetInt(std::string_view key) const override { return inner_->GetInt(key); }
    bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
    void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
    bool Save() override {
        const bool saved = inner_->Save();
        if (saved) PersistStorage();
        return saved;
    }
    // The file's saves and the browser's write-backs of them together: the save
    // notice shows for either failing, and goes once both have succeeded again.
    SaveRecord saveRecord() const override {
        SaveRecord r = inner_->saveRecord();
        r.failures += g_writeBacks.failures;
        r.lastFailed = r.lastFailed || g_writeBacks.lastFailed;
        return r;
    }

private:
    std::unique_ptr<Store> inner_;
};

struct Pointer {
    int id = 0;
    Vec2 position;
};

struct Loop {
    Engine* engine = nullptr;
    double last = -1;
    double owed = 0;
    bool hidden = false;
    std::deque<std::array<int, 4>> pending;  // taken from the page, not yet used by a frame
    std::vector<Pointer> fingers;            // touches still down
    Vec2 mouse;
    bool held = false;
    int nextFinger = 0;
    // Clipboard writes the page has not answered yet, by request number.
    std::vector<std::pair<int, std::function<void(bool)>>> copies;
    int nextCopy = 1;
    std::function<bool()> backTaken;
    bool backHeld = false;  // the page holds a history entry for the game's back key
    bool frameAsked = false;  // an animation frame is asked for
    bool slept = false;       // no frames were asked for while nothing was due
};

}  // namespace

void FollowCanvas(Engine& engine) {
    engine.displayScale = static_cast<float>(tf_web_device_scale());
    const int w = tf_web_canvas_w(), h = tf_web_canvas_h();
    const int oldW = engine.screenWidth(), oldH = engine.screenHeight();
    if (w <= 0 || h <= 0 || (w == oldW && h == oldH)) return;
    engine.SetScreenSize(w, h);
    // A turned phone or a resized window: the running scene keeps showing its whole width.
    FitViewToScreen(engine, oldW, oldH);
    engine.ForceRedraw();
}

namespace {

Vec2 ToScreen(int x, int y) {
    // Lower-left origin, y up: the top row of the canvas is height - 1.
    return {static_cast<float>(x), static_cast<float>(tf_web_canvas_h() - 1 - y)};
}

void TakePageEvents(Loop& loop) {
    std::array<int, 4 * 64> buffer{};
    for (;;) {
        const int n = tf_web_take_events(buffer.data(), 64);
        for (int i = 0; i < n; ++i)
            loop.pending.push_back({buffer[i * 4], buffer[i * 4 + 1], buffer[i * 4 + 2], buffer[i * 4 + 3]});
        if (n < 64) break;
    }
    // A page that floods events cannot stall the game: beyond a few seconds of
    // input, the oldest moves are dropped (presses and releases are kept).
    while (loop.pending.size() > 4096) {
        auto it = std::find_if(loop.pending.begin(), loop.pending.end(),
                               [](const auto& e) { return e[0] == MouseMove || e[0] == TouchMove; });
        if (it == loop.pending.end()) break;
        loop.pending.erase(it);
    }
}

// One frame's input. A press and a release of the same button or finger in one
// frame are split over two frames, so a quick tap is seen as a press, then a release.
FrameInput BuildInput(Loop& loop) {
    Engine& engine = *loop.engine;
    FrameInput in;
    for (const Pointer& f : loop.fingers) in.touches.push_back({f.id, f.position, TouchPhase::Stationary});
    auto finger = [&](int pageId) {
        return std::find_if(loop.fingers.begin(), loop.fingers.end(), [&](const Pointer& f) { return f.id == pageId; });
    };
    auto touchEntry = [&](int id) -> Touch* {
        for (Touch& t : in.touches)
            if (t.fingerId == id) return &t;
        return nullptr;
    };
    bool pressedThisFrame = false;
    std::vector<int> fingersPressed;
    while (!loop.pending.empty()) {
        const auto e = loop.pending.front();
        const Vec2 at = ToScreen(e[2], e[3]);
        // A frame's keys share its modifiers: a key under other ones waits a frame.
        if ((e[0] == Key && !in.keysDown.empty() && e[2] != in.modifiers) || (e[0] == MouseUp && pressedThisFrame) ||
            ((e[0] == TouchUp || e[0] == TouchCancel) &&
             std::find(fingersPressed.begin(), fingersPressed.end(), e[1]) != fingersPressed.end()))
            break;  // the release waits for the next frame
        loop.pending.pop_front();
        switch (e[0]) {
            case MouseDown:
                loop.mouse = at;
                loop.held = true;
                in.mouseDown = true;
                pressedThisFrame = true;
                break;
            case MouseMove: loop.mouse = at; break;
            case MouseUp:
                loop.mouse = at;
                loop.held = false;
                in.mouseUp = true;
                break;
            case TouchDown:
                engine.platform = RuntimePlatform::Android;
                loop.fingers.push_back({e[1], at});
                in.touches.push_back({e[1], at, TouchPhase::Began});
                fingersPressed.push_back(e[1]);
                break;
            case TouchMove:
                if (auto it = finger(e[1]); it != loop.fingers.end()) {
                    it->position = at;
                    if (Touch* t = touchEntry(e[1])) {
                        t->position = at;
                        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
                    }
                }
                break;
            case TouchUp:
            case TouchCancel:
                if (auto it = finger(e[1]); it != loop.fingers.end()) {
                    loop.fingers.erase(it);
                    if (Touch* t = touchEntry(e[1])) {
                        t->position = at;
                        t->phase = e[0] == TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                    }
                }
                break;
            case BackKey: in.keysDown.push_back(KeyCode::Escape); break;
            case Key:
                in.keysDown.push_back(e[1]);
                in.modifiers = e[2];
                break;
            case Copied:
                for (auto it = loop.copies.begin(); it != loop.copies.end(); ++it)
                    if (it->first == e[1]) {
                        auto done = std::move(it->second);
                        loop.copies.erase(it);
                        if (done) done(e[2] != 0);
                        break;
                    }
                break;
            case Hidden:
                if (!loop.hidden) engine.QueueAppPause(true);
                loop.hidden = true;
                PersistStorage();
                break;
            case Shown:
                if (loop.hidden) {
                    engine.QueueAppPause(false);
                    engine.ForceRedraw();
                }
                loop.hidden = false;
                loop.last = -1;  // no catching up on the time spent away
                break;
            default: break;
        }
    }
    in.mousePosition = loop.mouse;
    in.mouseHeld = loop.held;
    return in;
}

constexpr double kStep = 1.0 / 60.0;
// After a sleep the frames skipped are empty ones (nothing was due in them): they
// are run at once, up to this many, so the game's clock keeps up with the page's.
constexpr int kMostCaughtUp = 600;

EM_BOOL OnAnimationFrame(double, void* arg);

void AskFrame(Loop& loop) {
    if (loop.frameAsked) return;
    loop.frameAsked = true;
    emscripten_request_animation_frame(OnAnimationFrame, &loop);
}

EM_BOOL OnAnimationFrame(double, void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    Engine& engine = *loop.engine;
    loop.frameAsked = false;
    const double now = emscripten_get_now() / 1000.0;
    TakePageEvents(loop);
    FollowCanvas(engine);
    // Fixed game steps: as many as the time since the last animation frame owes, at
    // most four (a stalled page does not fast-forward the game), or after a sleep the
    // empty frames it skipped.
    const double most = (loop.slept ? kMostCaughtUp : 4) * kStep;
    loop.slept = false;
    loop.owed = loop.last < 0 ? kStep : std::min(loop.owed + (now - loop.last), most);
    loop.last = now;
    int steps = 0;
    while (loop.owed >= kStep - 1e-4) {
        loop.owed -= kStep;
        engine.SetInput(BuildInput(loop));
        engine.Advance(kStep);
        ++steps;
    }
    if (steps > 0) tf_web_frame_drawn(static_cast<double>(engine.frameCount()));
    if (loop.backTaken && steps > 0) {
        const bool taken = loop.backTaken();
        if (taken != loop.backHeld) tf_web_take_back(taken ? 1 : 0);
        loop.backHeld = taken;
    }
    if (engine.quitRequested) {
        PersistStorage();
        engine.quitRequested = false;  // a page cannot close itself; the title stays
    }
    // The next animation frame only when a frame has work: an idle game asks for
    // none and the page sleeps until its next event or the earliest thing due.
    const double due = loop.pending.empty() && !loop.hidden ? engine.SecondsUntilDue() : 0;
    if (due < 1.5 * kStep) {
        AskFrame(loop);
    } else {
        loop.slept = true;
        tf_web_sleep(due < kNothingDue ? due * 1000 : -1);
    }
    return EM_FALSE;
}

Loop g_loop;

}  // namespace
}  // namespace tf::web

// An event of the page (input, a resize, an answer) while the game sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE void tf_web_wake() {
    if (tf::web::g_loop.engine) tf::web::AskFrame(tf::web::g_loop);
}

// The page hides before its next animation frame: frames now deliver the pause
// (and its save), since a hidden page gets no animation frames. A tap just before
// holds its release back for a frame of its own, and the hide behind it: as many
// frames run as it takes to reach the hide (a few at most).
extern "C" EMSCRIPTEN_KEEPALIVE void tf_web_frame_now() {
    using namespace tf::web;
    if (!g_loop.engine) return;
    TakePageEvents(g_loop);
    auto hidePending = [] {
        return std::any_of(g_loop.pending.begin(), g_loop.pending.end(), [](const auto& e) { return e[0] == Hidden; });
    };
    for (int i = 0; i < 8 && (i == 0 || hidePending()); ++i) {
        g_loop.engine->SetInput(BuildInput(g_loop));
        g_loop.engine->Frame(1.0 / 60.0);
    }
}

namespace tf::web {

std::unique_ptr<Store> PersistAfterSave(std::unique_ptr<Store> store) {
    return std::make_unique<PersistingStore>(std::move(store));
}

void RunPageLoop(Engine& engine, std::function<bool()> backTaken) {
    g_loop.engine = &engine;
    AskFrame(g_loop);
    g_loop.backTaken = std::move(backTaken);
    // The page's clipboard answers later; the answer comes back as a page event.
    engine.clipboardSetter = [](const std::string& text, std::function<void(bool)> done) {
        const int request = g_loop.nextCopy++;
        g_loop.copies.emplace_back(request, std::move(done));
        tf_web_copy(request, text.c_str());
    };
    engine.canQuit = false;  // a page cannot close itself: no quit popup, the browser leaves
    // A store page opens beside the game, which keeps running in its own page.
    engine.urlOpener = [](const std::string& url) { tf_web_open(url.c_str()); };
}

}  // namespace tf::web
