// The engine's frame, its input and its small services. See engine.h for the frame
// order and for where the other parts live.
#include "platform/engine.h"

#include <algorithm>

#include "platform/core/trace.h"
#include "platform/render/components.h"

namespace tf {

Engine::Engine() : ObjectHost(this) {}

Engine::~Engine() {
    scheduler_.Clear();
    tweens_.clear();
    std::vector<GameObject*> roots;
    for (GameObject* go : objects_)
        if (!go->destroyed_ && !go->parent_) roots.push_back(go);
    for (GameObject* go : roots) DestroyNow(go);
    for (GameObject* t : templates_) handles::Retire(t->handle_);
    owned_.clear();
}

void Engine::SetScreenSize(int width, int height) {
    if (width == screenWidth_ && height == screenHeight_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    changed_ = true;
}

void Engine::Post(std::function<void()> fn) {
    {
        std::lock_guard lock(postMutex_);
        posted_.push_back(std::move(fn));
    }
    if (onPost) onPost();
}

void Engine::OpenURL(const std::string& url) {
    trace::Emit("open-url", trace::Quote(url));
    if (urlOpener) urlOpener(url);
}

void Engine::SetClipboardText(const std::string& text) {
    trace::Emit("clipboard", trace::Quote(text));
    if (clipboardSetter) clipboardSetter(text);
}

// ---------------------------------------------------------------- input

namespace {
struct HitTarget {
    GameObject* go = nullptr;
    int layer = 0, order = 0;
    float z = 0;
    std::uint64_t serial = 0;
};

bool Above(const HitTarget& a, const HitTarget& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.order != b.order) return a.order > b.order;
    if (a.z != b.z) return a.z < b.z;
    return a.serial > b.serial;
}
}  // namespace

bool Engine::PressArea(const GameObject* go, Rect& area) const {
    if (go->destroyed_ || !go->activeInHierarchy() || go->template_) return false;
    auto* button = go->GetComponent<Button>();
    auto* toggle = go->GetComponent<Toggle>();
    auto* graphic = go->GetComponent<Graphic>();
    // A graphic marked as a raycast target (a popup's panel) takes the tap and hides
    // whatever lies behind it, even though it does nothing with it.
    bool blocker = graphic && graphic->raycastTarget;
    if (!button && !toggle && !blocker) return false;
    Vec2 hit = button ? button->hitSize : toggle ? toggle->hitSize : Vec2{0, 0};
    Vec2 pivot{0.5f, 0.5f};
    if (hit.x <= 0 || hit.y <= 0) {
        if (!graphic) return false;
        hit = graphic->DrawSize();
        pivot = graphic->DrawPivot();
    }
    Vec3 s = go->lossyScale();
    Vec3 p = go->position();
    float w = hit.x * s.x, h = hit.y * s.y;
    area = Rect{p.x - pivot.x * w, p.y - pivot.y * h, w, h};
    // A held button is drawn sunk: it can be hit wherever it is drawn.
    if (go->handle_ == pressedTarget_) {
        area.y -= kPressedSink * s.y;
        area.h += kPressedSink * s.y;
    }
    return true;
}

GameObject* Engine::PressTarget(Vec2 point) {
    Camera* cam = FindObjectOfType<Camera>();  // this engine's, not the current one's
    if (!cam) return nullptr;
    Vec3 world = cam->ScreenToWorldPoint({point.x, point.y, 0});
    HitTarget best;
    for (GameObject* go : objects_) {
        Rect r;
        if (!PressArea(go, r) || !r.Contains(world.x, world.y)) continue;
        auto* graphic = go->GetComponent<Graphic>();
        HitTarget candidate{go, graphic ? SortingLayerRank(graphic->sortingLayer) : SortingLayerRank("UI"),
                            graphic ? graphic->sortingOrder : 0, go->position().z, go->serial_};
        if (!best.go || Above(candidate, best)) best = candidate;
    }
    return best.go;
}

void Engine::ScriptPointer(Vec2 screen, bool down) { scripted_.push_back({screen, down}); }

void Engine::DispatchUiClicks() {
    if (flashTarget_.slot && clock_.unscaledTime >= flashUntil_) {
        flashTarget_ = {};
        changed_ = true;  // the flashed button rises again
    }
    Vec2 point;
    bool pressed = false, released = false, touch = !input_.touches.empty();
    if (touch) {
        const Touch& t = input_.touches.front();
        point = t.position;
        pressed = t.phase == TouchPhase::Began;
        released = t.phase == TouchPhase::Ended;
    } else {
        point = input_.mousePosition;
        pressed = input_.mouseDown;
        released = input_.mouseUp;
    }
    // What lies under a still pointer changes when the picture does (a popup opens).
    bool pointerMoved = !touch && (input_.mouseMoved || pressed || released || (drewLastFrame_ && hoveredTarget_.slot));
    if (!pressed && !released && !pointerMoved) return;
    GameObject* hit = PressTarget(point);
    // A finger does not hover; a mouse pointer shows what it would press.
    ObjectHandle hovered = !touch && hit ? hit->handle_ : ObjectHandle{};
    if (!(hovered == hoveredTarget_)) {
        hoveredTarget_ = hovered;
        changed_ = true;
    }
    if (pressed) {
        pressedTarget_ = hit ? hit->handle_ : ObjectHandle{};
        changed_ = true;
    }
    if (released && !pressed) {
        GameObject* target = handles::Resolve(pressedTarget_);
        pressedTarget_ = {};
        changed_ = true;
        if (target && target == hit) {
            if (auto* button = target->GetComponent<Button>())
                button->Click();
            else if (auto* toggle = target->GetComponent<Toggle>())
                toggle->Click();
        }
    }
}

void Engine::ShowPressed(GameObject* go, float seconds) {
    flashTarget_ = go ? go->handle_ : ObjectHandle{};
    flashUntil_ = clock_.unscaledTime + seconds;
    changed_ = true;
}

Engine::PointerLook Engine::LookOf(const GameObject* go) const {
    // A pressed button sinks while the pointer stays on it; one under the pointer brightens.
    GameObject* pressed = handles::Resolve(pressedTarget_);
    GameObject* hovered = handles::Resolve(hoveredTarget_);
    GameObject* flash = clock_.unscaledTime < flashUntil_ ? handles::Resolve(flashTarget_) : nullptr;
    if (flash)
        for (const GameObject* g = go; g; g = g->parent_)
            if (g == flash) return PointerLook::Pressed;
    if (!pressed && !hovered) return PointerLook::Rest;
    for (const GameObject* g = go; g; g = g->parent_) {
        if (g != pressed && g != hovered) continue;
        auto* button = g->GetComponent<Button>();
        auto* toggle = g->GetComponent<Toggle>();
        bool shows = button ? button->showsStates && button->interactable : toggle && toggle->showsStates && toggle->interactable;
        if (!shows) return PointerLook::Rest;
        if (g == pressed && (g == hovered || !input_.touches.empty())) return PointerLook::Pressed;
        return g == hovered && !pressed ? PointerLook::Hovered : PointerLook::Rest;
    }
    return PointerLook::Rest;
}

// ---------------------------------------------------------------- the frame

void Engine::Frame(double frameSeconds) {
    // 1. input and app events
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(postMutex_);
        posted.swap(posted_);
    }
    for (auto& fn : posted) fn();
    input_ = pendingInput_;
    if (!scripted_.empty()) {
        // One scripted press or release a frame, in the order they were asked for.
        ScriptedPointer s = scripted_.front();
        scripted_.erase(scripted_.begin());
        input_.mousePosition = s.at;
        input_.mouseDown = s.down;
        input_.mouseUp = !s.down;
        input_.mouseHeld = s.down;
        input_.touches.clear();
        if (touchPlatform()) input_.touches.push_back({0, s.at, s.down ? TouchPhase::Began : TouchPhase::Ended});
    }
    pendingInput_.ClearEdges();
    pendingInput_.mousePosition = input_.mousePosition;
    pendingInput_.mouseHeld = input_.mouseHeld;
    std::vector<bool> pauses;
    pauses.swap(pendingPause_);
    for (bool paused : pauses) {
        std::vector<Behaviour*> all = behaviours_;
        for (Behaviour* b : all)
            if (b && b->token_ && b->awoken_) b->OnApplicationPause(paused);
    }
    // 2. clock
    clock_.Advance(frameSeconds);
    DispatchUiClicks();
    // 3. Start
    {
        std::vector<Behaviour*> all = behaviours_;
        for (Behaviour* b : all)
            if (b && b->token_ && !b->started_ && b->awoken_ && b->isActiveAndEnabled()) {
                b->started_ = true;
                b->Start();
            }
    }
    // 4. Update
    {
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
        requestedScene_ = -1;
        DoSceneLoad(index);
    }
    CollectGarbage();
    if (onFrameEnd) onFrameEnd();
}

void Engine::Advance(double frameSeconds, const std::function<void()>& betweenFrames) {
    const int n = std::max(1, framesPerDraw);
    for (int i = 0; i < n && !quitRequested; ++i) {
        skipDraw_ = i + 1 < n;
        Frame(frameSeconds);
        if (betweenFrames) betweenFrames();
    }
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
void SetTimeScale(float scale) { Engine::Current().clock().timeScale = scale; }
}  // namespace Time

GameObject* Instantiate(const GameObject* original, Vec3 position, GameObject* parent) {
    return Engine::Current().Instantiate(original, position, parent);
}
GameObject* Instantiate(const GameObject* original) { return Engine::Current().Instantiate(original); }
void Destroy(GameObject* go, float delaySeconds) {
    if (go) go->engine()->Destroy(go, delaySeconds);
}

}  // namespace tf
