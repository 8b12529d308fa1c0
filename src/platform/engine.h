// The engine: objects, behaviours, routines, delayed calls, tweens, scenes, and
// the frame loop. One frame, in this order:
//   1. queued platform events become this frame's input; app pause/resume and
//      focus calls, in the order they were queued
//   2. clock: deltaTime = frame time x timeScale; unscaledDeltaTime; then clicks
//      on buttons and toggles under a touch released this frame are dispatched,
//      and while a screen over everything is shown it takes the frame's keys
//      (input/dispatch.h)
//   3. Start of behaviours created since the last frame
//   4. Update of every active behaviour, in creation order
//   5. routines waiting for the next frame or for seconds that have elapsed
//      resume, in start order; then delayed calls that are due run, in due order
//   6. tweens advance (scaled or unscaled time) and fire completions; particles move
//   7. objects whose destruction is due are destroyed (OnDisable, OnDestroy);
//      their routines, delayed calls and tweens die with them
//   8. the scene is drawn (only if the picture changed), then the overlay (OnGUI)
//   9. routines waiting for the end of the frame resume
//  10. a requested scene load replaces the scene (persistent objects are kept);
//      the new scene's objects get Awake at once and Start next frame
// The engine is single-threaded; other threads hand work over with Post().
// Its parts live in files of their own: the frame and input (engine.cpp), objects
// and destruction (engine_objects.cpp), scenes (engine_scenes.cpp), tweens and
// particles (engine_tweens.cpp), drawing (engine_draw.cpp), the idle question
// (engine_due.cpp); routines and delayed calls are the scheduler's (time/scheduler.h).
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/object_host.h"
#include "platform/input/dispatch.h"
#include "platform/input/input.h"
#include "platform/render/draw_list.h"
#include "platform/time/clock.h"
#include "platform/time/random.h"
#include "platform/time/scheduler.h"
#include "platform/tween/tween.h"

namespace tf {

class AudioService;
class ParticleSystem;
class Store;
class GamesService;
class AdsSdk;
class ConsentSdk;
class AdSettings;
class WallClock;

struct Services {
    AudioService* audio = nullptr;
    Store* store = nullptr;
    GamesService* games = nullptr;
    AdsSdk* ads = nullptr;
    ConsentSdk* consent = nullptr;
    AdSettings* adSettings = nullptr;  // desktop only: the settings popup's advert choices
    const WallClock* wallClock = nullptr;  // none: the system clock
    Store* records = nullptr;  // statistics and daily records, apart from the save (none: in memory)
    Store* online = nullptr;   // the online services' own data (scores, unlocks, the consent answer)
};

class Engine : public ObjectHost {
public:
    Engine();
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine game code talks to: the most recently constructed one still alive.
    // Code that has an object at hand asks it (gameObject()->engine()) instead.
    static Engine& Current() { return *ObjectHost::Current().engine(); }
    static bool HasCurrent() { return ObjectHost::HasCurrent(); }

    // ---- frame loop
    void SetInput(const FrameInput& input) { pendingInput_ = input; }
    // A press (down) or release scripted by the program, such as the self-player's:
    // it takes the place of the pointer in the next frame's input, as the mouse (and
    // on a phone a finger) would, so it meets the same hit test and the same rules.
    void ScriptPointer(Vec2 screen, bool down) { dispatch_.Script(screen, down); }
    bool touchPlatform() const {
        return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
    }
    // Where a press lands: the button, toggle, press surface or blocking graphic on
    // top at a screen point (pixels, origin lower-left), or nullptr.
    GameObject* PressTarget(Vec2 screen);
    // The world rectangle in which presses land on go; false when it takes none.
    bool PressArea(const GameObject* go, Rect& area) const { return dispatch_.PressArea(go, area); }
    // The screen over everything now shown (a consent form, a full-screen advert),
    // which has every tap and key, or nullptr.
    GameObject* ModalScreenShown() const { return InputDispatch::ModalRoot(objects_); }
    // The app going to the background (minimised, hidden, a phone's home key) or
    // coming back: OnApplicationPause. The window losing or getting back the
    // keyboard focus, which is neither: OnApplicationFocus.
    void QueueAppPause(bool paused) { pendingAppEvents_.push_back({AppEvent::Pause, paused}); }
    void QueueAppFocus(bool focused) { pendingAppEvents_.push_back({AppEvent::Focus, focused}); }
    // Tells the behaviours of the queued pauses, resumes and focus changes now, outside
    // any frame: a window loop whose play has stopped runs no frame for it, so no frame
    // is counted, no game time passes, no routine steps and nothing is drawn (a kept
    // game's taps keep their frames; the Timed clock stops at once).
    void TellAppPause();
    void Frame(double frameSeconds);  // one whole frame, steps 1..10
    // Whole frames run for each drawn one (a watched replay's speed, 1, 2 or 4):
    // Advance runs them back to back, drawing only the last, so a faster playback
    // is still the same game frame for frame. The first frame takes the input.
    // `betweenFrames`, when given, runs after each of them.
    int framesPerDraw = 1;
    void Advance(double frameSeconds, const std::function<void()>& betweenFrames = {});
    std::uint64_t frameCount() const { return clock_.frameCount; }
    Clock& clock() { return clock_; }
    const FrameInput& input() const { return input_; }
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // Run fn on the main thread at the start of the next frame (thread-safe).
    void Post(std::function<void()> fn);
    // The hook Post calls on the posting thread, so a window loop asleep in its idle
    // wait wakes up for the work. Set and cleared on the main thread while other
    // threads may be posting: a call of the old hook still running ends before this
    // returns, and none starts after.
    void SetPostHook(std::function<void()> hook);
    // Real seconds until the next frame that could change anything, judged after a
    // frame: 0 when the next frame has work (a tween, a particle, a routine waiting
    // a frame, a pending Start or scene load, posted work, undelivered input, a
    // changed picture, a behaviour whose Update needs every frame); the time to the
    // earliest routine wait, delayed call, delayed destruction or behaviour deadline
    // otherwise; kNothingDue (behaviour.h) when only input can change anything. A window loop
    // sleeps that long; the frames it skips are empty ones.
    double SecondsUntilDue();

    // ---- objects
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* CreateTemplate(std::string name);  // kept outside the scene
    GameObject* Instantiate(const GameObject* original, Vec3 position, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject* original);  // where the original stands
    void Destroy(GameObject* go, float delaySeconds = 0);
    void DontDestroyOnLoad(GameObject* go);
    GameObject* Find(std::string_view name) const;  // active scene objects only
    std::vector<GameObject*> FindAll(std::string_view name) const;  // the same, every one, in creation order
    template <class T>
    T* FindObjectOfType() const {
        for (GameObject* go : objects_)
            if (!go->destroyed_ && go->activeInHierarchy())
                if (auto* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (GameObject* go : objects_)
            if (!go->destroyed_)
                if (auto* t = go->GetComponent<T>()) found.push_back(t);
        return found;
    }
    std::size_t objectCount() const { return objects_.size(); }

    // ---- scenes
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(int index, SceneBuilder builder);
    void LoadScene(int index);  // replaced at the end of this frame
    void LoadSceneNow(int index);  // only before the first frame
    int activeScene() const { return activeScene_; }
    bool buildingScene() const { return buildingScene_; }

    // ---- time, randomness
    RandomSource& random() { return random_; }

    // ---- tweens
    TweenState* AddTween(TweenState state);
    void KillTweens(GameObject* target);
    std::size_t activeTweens() const { return tweens_.size(); }

    // ---- drawing
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    DrawList BuildDrawList();
    // How the pointer makes an object look: the button or toggle it belongs to is
    // under the mouse (brighter) or held down (sunk and a little darker).
    using PointerLook = InputDispatch::Look;
    static constexpr float kPressedSink = InputDispatch::kPressedSink;  // world units a held button is drawn lower
    PointerLook LookOf(const GameObject* go) const { return dispatch_.LookOf(go, !input_.touches.empty(), clock_.unscaledTime); }
    // A button pressed from the keyboard looks held for a moment (unscaled time).
    void ShowPressed(GameObject* go, float seconds = 0.12f);
    std::vector<OverlayItem>& overlayItems() { return overlay_; }
    Color overlayColor = Color::White();
    int overlayDepth = 0;
    void ForceRedraw() {
        changed_ = true;
        fullRedraw_ = true;
    }

    // ---- services
    Services services;
    bool quitRequested = false;
    // Whether the program can quit at all: a web page cannot close itself, so there
    // the game offers no way to quit (no quit popup; the browser leaves the page).
    bool canQuit = true;
    // Screen pixels per point of the display's own measure (a page's CSS pixel): 3 on
    // a phone's page at device scale 3, 1 in a window. Things of a fixed physical size
    // (an advert banner of 320 x 50 points) are sized by it.
    float displayScale = 1;
    // Opening a web or store address: traced ("open-url"), then handed to the back
    // end's opener; with none installed (headless runs) nothing is opened.
    void OpenURL(const std::string& url);
    std::function<void(const std::string&)> urlOpener;
    // Copying text for the player to paste: traced ("clipboard"), then handed to the
    // back end's clipboard, which calls done (on the main thread, maybe frames later:
    // a page's clipboard answers asynchronously) with whether the text was copied.
    // With none installed (headless runs) nothing is copied and done(true) runs at
    // once, the trace standing in for the clipboard.
    void SetClipboardText(const std::string& text, std::function<void(bool copied)> done = {});
    std::function<void(const std::string&, std::function<void(bool)>)> clipboardSetter;

    // Display and input settings a scene may choose; the window back end follows them.
    int vSyncCount = 0;        // 0: no waiting for the display's refresh (the back ends start so)
    int targetFrameRate = -1;  // frames per second; -1: the back end's own pace
    bool multiTouchEnabled = true;  // false: only the first finger down is reported

    // ---- routines and calls (used through Behaviour)
    Scheduler& scheduler() override { return scheduler_; }
    void StartRoutine(Behaviour* owner, Routine routine, std::string name) {
        scheduler_.Start({owner->token(), owner}, std::move(routine), std::move(name));
    }
    void StopRoutines(Behaviour* owner, std::string_view name) { scheduler_.Stop(owner, name); }  // empty name: all
    bool IsRoutineRunning(const Behaviour* owner, std::string_view name) const {
        return scheduler_.IsRunning(owner, name);
    }
    void AddInvoke(Behaviour* owner, std::string name, std::function<void()> fn, float delay) {
        scheduler_.Invoke({owner->token(), owner}, std::move(name), std::move(fn), delay);
    }
    bool IsInvoking(const Behaviour* owner, std::string_view name) const { return scheduler_.IsInvoking(owner, name); }
    void CancelInvokes(const Behaviour* owner, std::string_view name) { scheduler_.Cancel(owner, name); }  // empty: all
    std::size_t routineCount() const { return scheduler_.routineCount(); }

    // Runs in step 1 right after a frame's app pause or resume calls: a headless run
    // waits there for what they set off on other threads (the advertising SDK's
    // app-state notification), so its hand-over lands on the same frame every run.
    std::function<void()> afterAppPause;
    // Runs at the very end of every frame (the audio service reclaims its sources there).
    std::function<void()> onFrameEnd;
    // Runs when a scene is about to replace the current one (its music stops there).
    std::function<void()> onSceneUnload;

private:
    bool skipDraw_ = false;  // a frame of Advance that is not drawn
    struct PendingDestroy {
        ObjectHandle handle;
        double due = 0;
    };

    void Register(GameObject* go);
    void RegisterBehaviour(Behaviour* b) override;
    void AwakeObject(GameObject* go);
    void OnActivated(GameObject* go) override;
    void OnDeactivated(GameObject* go) override;
    void DestroyNow(GameObject* go);
    void AdvanceTweens();
    void RunDestructions();
    void Draw();
    void DoSceneLoad(int index);
    void DeliverAppPauses();
    void CollectGarbage();
    GameObject* CloneTree(const GameObject* original, GameObject* parent);

    Clock clock_;
    Scheduler scheduler_{clock_};
    RandomSource random_;
    FrameInput pendingInput_, input_;
    InputDispatch dispatch_;
    struct AppEvent {
        enum Kind { Pause, Focus } kind;
        bool value;
    };
    std::vector<AppEvent> pendingAppEvents_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;  // guarded by postMutex_
    std::function<void()> postHook_;             // guarded by postMutex_
    int screenWidth_ = 540, screenHeight_ = 960;

    std::vector<GameObject*> objects_;  // scene objects in creation order
    std::vector<GameObject*> templates_;
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<Behaviour*> behaviours_;  // creation order; entries nulled when gone
    std::vector<ParticleSystem*> particleSystems_;  // live ones, simulated in the tween step
    std::uint64_t nextSerial_ = 1;
    int batchDepth_ = 0;
    std::vector<GameObject*> awakeBatch_;

    std::vector<std::unique_ptr<TweenState>> tweens_;
    std::uint64_t nextTweenId_ = 1;
    std::vector<PendingDestroy> destroys_;

    std::vector<std::pair<int, SceneBuilder>> sceneBuilders_;
    int activeScene_ = -1;
    int requestedScene_ = -1;
    bool buildingScene_ = false;

    Renderer* renderer_ = nullptr;
    bool fullRedraw_ = true;  // the next draw list asks for the whole picture
    std::vector<OverlayItem> overlay_, lastOverlay_;
    bool drewLastFrame_ = false;
};

// Unity-style conveniences over Engine::Current().
namespace Random {
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
}  // namespace Random

namespace Time {
float deltaTime();
float unscaledDeltaTime();
double time();
float timeScale();
void SetTimeScale(float scale);
}  // namespace Time

GameObject* Instantiate(const GameObject* original, Vec3 position, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject* original);
void Destroy(GameObject* go, float delaySeconds = 0);

}  // namespace tf
