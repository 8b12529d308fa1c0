// The engine's frame loop and bookkeeping. See engine.h for the frame order.
#include "platform/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/render/components.h"

namespace tf {
namespace {
// Live engines in creation order; the last is the current one. An engine leaves
// from wherever it stands, so engines may die in any order.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}
}  // namespace

Engine::Engine() { LiveEngines().push_back(this); }

Engine::~Engine() {
    for (auto& task : tasks_)
        if (task.handle) task.handle.destroy();
    tasks_.clear();
    calls_.clear();
    tweens_.clear();
    std::vector<GameObject*> roots;
    for (GameObject* go : objects_)
        if (!go->destroyed_ && !go->parent_) roots.push_back(go);
    for (GameObject* go : roots) DestroyNow(go);
    for (GameObject* t : templates_) handles::Retire(t->handle_);
    owned_.clear();
    std::erase(LiveEngines(), this);
}

Engine& Engine::Current() {
    if (LiveEngines().empty()) {
        // Game code reached for the engine with none alive: a program's mistake.
        std::fputs("tilefall: no engine is alive\n", stderr);
        std::abort();
    }
    return *LiveEngines().back();
}
bool Engine::HasCurrent() { return !LiveEngines().empty(); }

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

void Engine::SetClipboardText(const std::string& text, std::function<void(bool)> done) {
    trace::Emit("clipboard", trace::Quote(text));
    if (clipboardSetter)
        clipboardSetter(text, std::move(done));
    else if (done)
        done(true);
}

// ---------------------------------------------------------------- objects

void Engine::Register(GameObject* go) {
    go->handle_ = handles::Issue(go);
    go->serial_ = nextSerial_++;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(this, std::move(name));
    GameObject* go = owned.get();
    owned_.push_back(std::move(owned));
    Register(go);
    // A child of a template is part of the template, outside the scene.
    if (parent && parent->template_) {
        go->template_ = true;
        templates_.push_back(go);
    } else {
        objects_.push_back(go);
    }
    if (parent) {
        go->parent_ = parent;
        parent->children_.push_back(go);
    }
    changed_ = true;
    return go;
}

GameObject* Engine::CreateTemplate(std::string name) {
    auto owned = std::make_unique<GameObject>(this, std::move(name));
    GameObject* go = owned.get();
    owned_.push_back(std::move(owned));
    Register(go);
    go->template_ = true;
    templates_.push_back(go);
    return go;
}

void Engine::RegisterBehaviour(Behaviour* b) {
    b->serial_ = nextSerial_++;
    behaviours_.push_back(b);
    if (auto* ps = dynamic_cast<ParticleSystem*>(b)) particleSystems_.push_back(ps);
    GameObject* go = b->gameObject();
    if (batchDepth_ == 0 && go->activeInHierarchy()) {
        b->awoken_ = true;
        b->Awake();
        if (b->enabled && !b->wasEnabled_ && go->activeInHierarchy()) {
            b->wasEnabled_ = true;
            b->OnEnable();
        }
    }
}

// The walks over an object's components below go by index and read the size
// afresh each step: a hook may add components (and grow the list) as it runs.
void Engine::AwakeObject(GameObject* go) {
    if (go->destroyed_ || !go->activeInHierarchy()) return;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (!c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        if (b->enabled && !b->wasEnabled_ && go->activeInHierarchy() && !go->destroyed_) {
            b->wasEnabled_ = true;
            b->OnEnable();
        }
    }
    std::vector<GameObject*> kids = go->children_;
    for (GameObject* child : kids) AwakeObject(child);
}

void Engine::OnActivated(GameObject* go) {
    if (batchDepth_ > 0) return;  // the batch's end wakes everything
    AwakeObject(go);
}

void Engine::OnDeactivated(GameObject* go) {
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (!c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (b->wasEnabled_) {
            b->wasEnabled_ = false;
            b->OnDisable();
        }
    }
    std::vector<GameObject*> kids = go->children_;
    for (GameObject* child : kids)
        if (child->active_) OnDeactivated(child);
}

GameObject* Engine::CloneTree(const GameObject* original, GameObject* parent) {
    GameObject* copy = CreateObject(original->name_, parent);
    copy->active_ = original->active_;
    copy->localPosition_ = original->localPosition_;
    copy->localScale_ = original->localScale_;
    for (auto& c : original->components_) {
        std::unique_ptr<Component> clone = c->Clone();
        if (!clone) {
            log::Warn("component of " + original->name_ + " cannot be copied; left out");
            continue;
        }
        copy->Attach(std::move(clone));
    }
    for (const GameObject* child : original->children_)
        if (!child->destroyed_) CloneTree(child, copy);
    // Toggles point at graphics among their children: re-aim them at the copies.
    if (auto* toggle = copy->GetComponent<Toggle>()) {
        auto remap = [&](GameObject*& g) {
            if (!g) return;
            g = copy->Find(g->name());
        };
        remap(toggle->onGraphic);
        remap(toggle->offGraphic);
    }
    return copy;
}

GameObject* Engine::Instantiate(const GameObject* original, Vec3 position, GameObject* parent) {
    if (!original) return nullptr;
    ++batchDepth_;
    GameObject* copy = CloneTree(original, parent);
    copy->SetPosition(position);
    --batchDepth_;
    if (batchDepth_ == 0) AwakeObject(copy);
    return copy;
}

GameObject* Engine::Instantiate(const GameObject* original) {
    if (!original) return nullptr;
    return Instantiate(original, original->position(), nullptr);
}

void Engine::Destroy(GameObject* go, float delaySeconds) {
    if (!go || go->destroyed_) return;
    destroys_.push_back({go->handle_, clock_.time + delaySeconds});
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    GameObject* root = go;
    while (root->parent_) root = root->parent_;
    root->persistent_ = true;
}

void Engine::DestroyNow(GameObject* go) {
    if (go->destroyed_) return;
    // Disable then destroy, parents before children, as one unit.
    std::vector<GameObject*> subtree{go};
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (GameObject* child : subtree[i]->children_) subtree.push_back(child);
    auto disable = [](Behaviour* b) {
        if (b->wasEnabled_) {
            b->wasEnabled_ = false;
            b->OnDisable();
        }
    };
    for (GameObject* g : subtree)
        for (std::size_t i = 0; i < g->components_.size(); ++i)
            if (Component* c = g->components_[i].get(); c->IsBehaviour()) disable(static_cast<Behaviour*>(c));
    for (GameObject* g : subtree)
        for (std::size_t i = 0; i < g->components_.size(); ++i)
            if (Component* c = g->components_[i].get(); c->IsBehaviour()) {
                auto* b = static_cast<Behaviour*>(c);
                disable(b);  // one added by another's OnDisable or OnDestroy
                if (b->awoken_) b->OnDestroy();
                b->token_.reset();
                std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
                std::erase(particleSystems_, static_cast<ParticleSystem*>(dynamic_cast<ParticleSystem*>(b)));
            }
    for (GameObject* g : subtree) {
        g->destroyed_ = true;
        KillTweens(g);
        handles::Retire(g->handle_);
    }
    if (go->parent_) std::erase(go->parent_->children_, go);
    go->parent_ = nullptr;
    changed_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
    for (GameObject* go : objects_)
        if (!go->destroyed_ && go->name_ == name && go->activeInHierarchy()) return go;
    return nullptr;
}

std::vector<GameObject*> Engine::FindAll(std::string_view name) const {
    std::vector<GameObject*> found;
    for (GameObject* go : objects_)
        if (!go->destroyed_ && go->name_ == name && go->activeInHierarchy()) found.push_back(go);
    return found;
}

void Engine::CollectGarbage() {
    std::erase_if(objects_, [](GameObject* g) { return g->destroyed_; });
    std::erase(behaviours_, nullptr);
    std::erase_if(tasks_, [](const Task& t) {
        if (!t.dead && !t.owner.expired()) return false;
        if (t.running) return false;
        if (auto h = t.handle) h.destroy();  // a copy: some libraries only destroy through a non-const handle
        return true;
    });
    std::erase_if(calls_, [](const Call& c) { return c.owner.expired(); });
    std::erase_if(owned_, [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; });
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(int index, SceneBuilder builder) {
    sceneBuilders_.emplace_back(index, std::move(builder));
}

void Engine::LoadScene(int index) {
    trace::Emit("scene-request", std::to_string(index));
    requestedScene_ = index;
}

void Engine::LoadSceneNow(int index) { DoSceneLoad(index); }

void Engine::DoSceneLoad(int index) {
    const SceneBuilder* builder = nullptr;
    for (auto& [i, b] : sceneBuilders_)
        if (i == index) builder = &b;
    if (!builder) {
        log::Warn("no scene with index " + std::to_string(index));
        return;
    }
    if (activeScene_ >= 0 && onSceneUnload) onSceneUnload();
    std::vector<GameObject*> roots;
    for (GameObject* go : objects_)
        if (!go->destroyed_ && !go->parent_ && !go->persistent_) roots.push_back(go);
    for (GameObject* go : roots) DestroyNow(go);
    for (GameObject* t : templates_) {
        handles::Retire(t->handle_);
        t->destroyed_ = true;
    }
    templates_.clear();
    CollectGarbage();
    activeScene_ = index;
    trace::Emit("scene", std::to_string(index));
    ++batchDepth_;
    buildingScene_ = true;
    std::size_t firstNew = objects_.size();
    (*builder)(*this);
    buildingScene_ = false;
    --batchDepth_;
    std::vector<GameObject*> created(objects_.begin() + static_cast<std::ptrdiff_t>(firstNew), objects_.end());
    for (GameObject* go : created)
        if (!go->parent_) AwakeObject(go);
    std::vector<Behaviour*> all = behaviours_;
    for (Behaviour* b : all)
        if (b && b->token_) b->OnSceneLoaded(index);
    changed_ = true;
}

// ---------------------------------------------------------------- routines

void Engine::StartRoutine(Behaviour* owner, Routine routine, std::string name) {
    if (!name.empty()) trace::Emit("routine-start", trace::Quote(name));
    Task task;
    task.id = nextTaskId_++;
    task.handle = routine.Release();
    task.owner = owner->token_;
    task.ownerPtr = owner;
    task.name = std::move(name);
    tasks_.push_back(std::move(task));
    ResumeTask(tasks_.back());
}

void Engine::ResumeTask(Task& task) {
    // tasks_ may grow while this runs (the routine starts others): find it again by id.
    std::uint64_t id = task.id;
    if (task.dead || task.owner.expired()) {
        task.dead = true;
        return;
    }
    Routine::Handle h = task.handle;
    Routine::Handle step = Routine::Innermost(h);
    task.running = true;
    step.promise().wait = WaitKind::None;
    step.resume();
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [id](const Task& t) { return t.id == id; });
    if (it == tasks_.end()) return;
    it->running = false;
    if (h.done()) {
        it->dead = true;
        return;
    }
    ScheduleAfterStep(*it);
}

void Engine::ScheduleAfterStep(Task& task) {
    auto& promise = Routine::Innermost(task.handle).promise();
    task.wait = promise.wait;
    switch (task.wait) {
        case WaitKind::Seconds:
            task.deadline = clock_.time + promise.seconds;
            task.readyFrame = clock_.frameCount + 1;
            break;
        case WaitKind::NextFrame:
            task.readyFrame = clock_.frameCount + 1;
            break;
        case WaitKind::EndOfFrame:
            task.readyFrame = inEndOfFrame_ ? clock_.frameCount + 1 : clock_.frameCount;
            break;
        case WaitKind::None:
            // Awaited something that is not a frame wait: treat as the next frame.
            task.wait = WaitKind::NextFrame;
            task.readyFrame = clock_.frameCount + 1;
            break;
    }
}

void Engine::RunRoutineStep(WaitKind kind) {
    std::vector<std::uint64_t> ready;
    for (const Task& t : tasks_) {
        if (t.dead || t.running || t.owner.expired()) continue;
        if (t.readyFrame > clock_.frameCount) continue;
        if (kind == WaitKind::EndOfFrame) {
            if (t.wait == WaitKind::EndOfFrame) ready.push_back(t.id);
        } else if (t.wait == WaitKind::NextFrame || (t.wait == WaitKind::Seconds && Reached(clock_.time, t.deadline))) {
            ready.push_back(t.id);
        }
    }
    for (std::uint64_t id : ready) {
        auto it = std::find_if(tasks_.begin(), tasks_.end(), [id](const Task& t) { return t.id == id; });
        if (it == tasks_.end() || it->dead) continue;
        ResumeTask(*it);
    }
}

void Engine::StopRoutines(Behaviour* owner, std::string_view name) {
    for (Task& t : tasks_) {
        if (t.ownerPtr != owner || t.dead) continue;
        if (!name.empty() && t.name != name) continue;
        if (!t.name.empty()) trace::Emit("routine-stop", trace::Quote(t.name));
        t.dead = true;
        if (!t.running && t.handle) {
            t.handle.destroy();
            t.handle = {};
        }
    }
    std::erase_if(tasks_, [](const Task& t) { return t.dead && !t.running && !t.handle; });
}

bool Engine::IsRoutineRunning(const Behaviour* owner, std::string_view name) const {
    for (const Task& t : tasks_)
        if (t.ownerPtr == owner && !t.dead && !t.owner.expired() && t.name == name) return true;
    return false;
}

std::size_t Engine::routineCount() const {
    std::size_t n = 0;
    for (const Task& t : tasks_)
        if (!t.dead && !t.owner.expired()) ++n;
    return n;
}

// ---------------------------------------------------------------- delayed calls

void Engine::AddInvoke(Behaviour* owner, std::string name, std::function<void()> fn, float delay) {
    trace::Emit("invoke", trace::Quote(name) + " delay=" + trace::Num(delay));
    Call call;
    call.id = nextCallId_++;
    call.owner = owner->token_;
    call.ownerPtr = owner;
    call.name = std::move(name);
    call.fn = std::move(fn);
    call.due = clock_.time + delay;
    calls_.push_back(std::move(call));
}

bool Engine::IsInvoking(const Behaviour* owner, std::string_view name) const {
    for (const Call& c : calls_)
        if (c.ownerPtr == owner && !c.owner.expired() && c.name == name) return true;
    return false;
}

void Engine::CancelInvokes(const Behaviour* owner, std::string_view name) {
    std::erase_if(calls_, [&](const Call& c) { return c.ownerPtr == owner && (name.empty() || c.name == name); });
}

void Engine::RunDueCalls() {
    // The due calls are chosen first (by id, in due order); each is looked up again
    // just before it runs, so one that an earlier call cancelled, or whose owner
    // went, does not run. Calls scheduled meanwhile wait for the next frame.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const Call& c : calls_)
        if (!c.owner.expired() && Reached(clock_.time, c.due)) due.emplace_back(c.due, c.id);
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = std::find_if(calls_.begin(), calls_.end(), [id = id](const Call& c) { return c.id == id; });
        if (it == calls_.end()) continue;
        bool alive = !it->owner.expired();
        std::function<void()> fn = std::move(it->fn);
        std::string name = std::move(it->name);
        calls_.erase(it);  // before it runs: it may schedule or cancel others
        if (!alive) continue;
        trace::Emit("call", trace::Quote(name));
        fn();
    }
}

// ---------------------------------------------------------------- tweens

TweenState* Engine::AddTween(TweenState state) {
    state.id = nextTweenId_++;
    tweens_.push_back(std::make_unique<TweenState>(std::move(state)));
    changed_ = true;
    return tweens_.back().get();
}

void Engine::KillTweens(GameObject* target) {
    for (auto& t : tweens_)
        if (t->target == target->handle_) t->killed = true;
}

// ---------------------------------------------------------------- destruction

void Engine::RunDestructions() {
    std::vector<PendingDestroy> due;
    std::erase_if(destroys_, [&](const PendingDestroy& d) {
        if (!handles::Resolve(d.handle)) return true;
        if (Reached(clock_.time, d.due)) {
            due.push_back(d);
            return true;
        }
        return false;
    });
    for (const PendingDestroy& d : due)
        if (GameObject* go = handles::Resolve(d.handle)) DestroyNow(go);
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
    RunRoutineStep(WaitKind::Seconds);
    RunDueCalls();
    // 6. tweens and particles
    AdvanceTweens();
    // 7. destruction
    RunDestructions();
    // 8. draw
    Draw();
    // 9. end of frame
    inEndOfFrame_ = true;
    RunRoutineStep(WaitKind::EndOfFrame);
    inEndOfFrame_ = false;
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

void Engine::Draw() {
    if (skipDraw_) {
        // The picture waits for the drawn frame; what changed stays marked.
        drewLastFrame_ = false;
        return;
    }
    overlay_.clear();
    overlayColor = Color::White();
    overlayDepth = 0;
    {
        std::vector<Behaviour*> all = behaviours_;
        for (Behaviour* b : all)
            if (b && b->token_ && b->started_ && b->isActiveAndEnabled()) b->OnGUI();
    }
    bool overlayChanged = overlay_.size() != lastOverlay_.size();
    for (std::size_t i = 0; !overlayChanged && i < overlay_.size(); ++i) {
        const OverlayItem &a = overlay_[i], &b = lastOverlay_[i];
        overlayChanged = !(a.screen.x == b.screen.x && a.screen.y == b.screen.y && a.screen.w == b.screen.w &&
                           a.screen.h == b.screen.h && a.sprite == b.sprite && a.color == b.color && a.depth == b.depth);
    }
    drewLastFrame_ = changed_ || overlayChanged;
    if (drewLastFrame_ && renderer_) renderer_->Render(BuildDrawList());
    changed_ = false;
    lastOverlay_ = overlay_;
}

// ---------------------------------------------------------------- conveniences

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
