// The engine's frame, its input and its small services. See engine.h for the frame
// order and for where the other parts live.
#include "platform/engine.h"

#include <algorithm>

#include "platform/core/trace.h"
#include "platform/render/components.h"

namespace tf {

Engine::Engine() : ObjectHost(this) {}

Engine::~Engine() {
    // Routines, delayed calls and tweens go before the objects, so none of them is left pointing
    // at an object destroyed below.
    scheduler_.Clear();
    tweens_.clear();
    // The roots are collected first, so this walk over objects_ has ended before the first
    // DestroyNow call.
    std::vector<GameObject*> roots;
    for (GameObject* go : objects_)
        if (!go->destroyed_ && !go->parent_) roots.push_back(go);
    for (GameObject* go : roots) DestroyNow(go);
    // The handle is read out of the template itself, so this has to come before owned_ is cleared.
    for (GameObject* t : templates_) handles::Retire(t->handle_);
    owned_.clear();
}

void Engine::SetScreenSize(int width, int height) {
    // Reporting an unchanged size marks nothing, so a caller may repeat it without forcing a
    // redraw.
    if (width == screenWidth_ && height == screenHeight_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    changed_ = true;
}

// The hook runs with postMutex_ held, and that mutex is not recursive: a hook that called Post or
// SetPostHook would deadlock.
void Engine::Post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
    // Under the lock: the window loop clears the hook as it ends, while a search may still post.
    if (postHook_) postHook_();
}

void Engine::SetPostHook(std::function<void()> hook) {
    std::lock_guard lock(postMutex_);
    postHook_ = std::move(hook);
}

void Engine::OpenURL(const std::string& url) {
    trace::Emit("open-url", trace::Quote(url));
    if (urlOpener) urlOpener(url);
}

void Engine::SetClipboardText(const std::string& text, std::function<void(bool)> done) {
    trace::Emit("clipboard", trace::Quote(text));
    if (clipboardSetter)
        clipboardSetter(text, std::move(done));
    else if (done)
        done(true);
}

// ---------------------------------------------------------------- input

GameObject* Engine::PressTarget(Vec2 point) {
    return dispatch_.PressTarget(objects_, FindObjectOfType<Camera>(), point);  // this engine's camera
}

void Engine::ShowPressed(GameObject* go, float seconds) {
    // The end of the pressed look is stored as a moment in unscaled time, so a timeScale of 0 does
    // not hold the button down.
    dispatch_.ShowPressed(go, clock_.unscaledTime + seconds);
    changed_ = true;
}

// ---------------------------------------------------------------- the frame

void Engine::Frame(double frameSeconds) {
    // 1. input and app events
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(postMutex_);
        // The queue is swapped out under the lock and run after it is released, so a posted
        // function may itself call Post. What it posts runs in the next frame.
        posted.swap(posted_);
    }
    for (auto& fn : posted) fn();
    input_ = pendingInput_;
    dispatch_.TakeScripted(input_, touchPlatform());
    // Presses, releases and other edges count for one frame only, while the position and held
    // state carry over. These are copied back from input_, after TakeScripted, so a scripted
    // pointer also persists until new input arrives.
    pendingInput_.ClearEdges();
    pendingInput_.mousePosition = input_.mousePosition;
    pendingInput_.mouseHeld = input_.mouseHeld;
    DeliverAppPauses();
    // 2. clock
    clock_.Advance(frameSeconds);
    // drewLastFrame_ still describes the previous frame here, as Draw has not yet run in this one.
    if (dispatch_.Dispatch(input_, objects_, FindObjectOfType<Camera>(), clock_.unscaledTime, drewLastFrame_)) changed_ = true;
    InputDispatch::RouteKeys(input_, objects_);
    // 3. Start
    {
        // Start may create behaviours, so the loop walks a copy; the new ones get their Start next
        // frame. The conditions are tested as each entry's turn comes, so one disabled by an
        // earlier Start is passed over and remains unstarted.
        std::vector<Behaviour*> all = behaviours_;
        for (Behaviour* b : all)
            if (b && b->token_ && !b->started_ && b->awoken_ && b->isActiveAndEnabled()) {
                b->started_ = true;
                b->Start();
            }
    }
    // 4. Update
    {
        // Copied afresh after the Start pass, so behaviours started just above also get an Update
        // in this frame.
        std::vector<Behaviour*> all = behaviours_;
        for (Behaviour* b : all)
            if (b && b->token_ && b->started_ && b->isActiveAndEnabled()) b->Update();
    }
    // 5. routines, then delayed calls
    scheduler_.ResumeDue(WaitKind::Seconds);
    scheduler_.RunDueCalls();
    // 6. tweens and particles
    AdvanceTweens();
    // 7. destruction
    RunDestructions();
    // 8. draw
    Draw();
    // 9. end of frame
    scheduler_.inEndOfFrame = true;
    scheduler_.ResumeDue(WaitKind::EndOfFrame);
    scheduler_.inEndOfFrame = false;
    // 10. scene load
    if (requestedScene_ >= 0) {
        int index = requestedScene_;
        // Cleared before the load, so a scene requested while the new one is being built is kept
        // for the next frame.
        requestedScene_ = -1;
        DoSceneLoad(index);
    }
    CollectGarbage();
    if (onFrameEnd) onFrameEnd();
}

void Engine::DeliverAppPauses() {
    std::vector<AppEvent> appEvents;
    // Swapped out first, so an event queued by one of the handlers waits for the next delivery.
    appEvents.swap(pendingAppEvents_);
    bool paused = false;
    for (AppEvent ev : appEvents) {
        std::vector<Behaviour*> all = behaviours_;
        for (Behaviour* b : all) {
            // Unlike Update, this asks for neither an active nor a started behaviour: an awoken
            // one on an inactive object is told too.
            if (!b || !b->token_ || !b->awoken_) continue;
            if (ev.kind == AppEvent::Pause)
                b->OnApplicationPause(ev.value);
            else
                b->OnApplicationFocus(ev.value);
        }
        paused = paused || ev.kind == AppEvent::Pause;
    }
    // Only a pause or resume sets off the advertising SDK's app-state notification.
    if (paused && afterAppPause) afterAppPause();
}

void Engine::TellAppPause() { DeliverAppPauses(); }

void Engine::Advance(double frameSeconds, const std::function<void()>& betweenFrames) {
    // With framesPerDraw at 4, frames 0 to 2 skip drawing and frame 3 draws; zero or a negative
    // value counts as 1. A quit request ends the batch early, possibly before its drawn frame.
    const int n = std::max(1, framesPerDraw);
    for (int i = 0; i < n && !quitRequested; ++i) {
        skipDraw_ = i + 1 < n;
        Frame(frameSeconds);
        if (betweenFrames) betweenFrames();
    }
    // A quit can end the loop with the flag still set, and a later direct call of Frame would then
    // not draw.
    skipDraw_ = false;
}

// ---------------------------------------------------------------- conveniences

namespace Random {
int Range(int minInclusive, int maxExclusive) { return Engine::Current().random().Range(minInclusive, maxExclusive); }
float Range(float minInclusive, float maxInclusive) { return Engine::Current().random().Range(minInclusive, maxInclusive); }
}  // namespace Random

namespace Time {
float deltaTime() { return Engine::Current().clock().deltaTime; }
float unscaledDeltaTime() { return Engine::Current().clock().unscaledDeltaTime; }
double time() { return Engine::Current().clock().time; }
float timeScale() { return Engine::Current().clock().timeScale; }
// The current frame's deltaTime is already worked out; a new scale reaches it when the clock next
// advances.
void SetTimeScale(float scale) { Engine::Current().clock().timeScale = scale; }
}  // namespace Time

GameObject* Instantiate(const GameObject* original, Vec3 position, GameObject* parent) {
    return Engine::Current().Instantiate(original, position, parent);
}
GameObject* Instantiate(const GameObject* original) { return Engine::Current().Instantiate(original); }
void Destroy(GameObject* go, float delaySeconds) {
    // Goes to the engine that holds the object, which need not be the current one. A null object
    // is ignored.
    if (go) go->engine()->Destroy(go, delaySeconds);
}

}  // namespace tf
