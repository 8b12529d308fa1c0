// Input dispatch: the hit test over the scene's press targets, the clicks it
// hands to buttons and toggles, the looks of what the pointer is over, and the
// keys a screen over everything takes.
#include "platform/input/dispatch.h"

#include "platform/core/object.h"
#include "platform/render/components.h"

namespace tf {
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

bool InputDispatch::PressArea(const GameObject* go, Rect& area) const {
    if (go->destroyed() || !go->activeInHierarchy() || go->isTemplate()) return false;
    auto* button = go->GetComponent<Button>();
    auto* toggle = go->GetComponent<Toggle>();
    auto* surface = go->GetComponent<PressSurface>();
    auto* graphic = go->GetComponent<Graphic>();
    // A graphic marked as a raycast target (a popup's panel) takes the tap and hides
    // whatever lies behind it, even though it does nothing with it.
    bool blocker = graphic && graphic->raycastTarget;
    if (!button && !toggle && !surface && !blocker) return false;
    Vec2 hit = button ? button->hitSize : toggle ? toggle->hitSize : surface ? surface->size : Vec2{0, 0};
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
    if (go->handle() == pressedTarget_) {
        area.y -= kPressedSink * s.y;
        area.h += kPressedSink * s.y;
    }
    return true;
}

GameObject* InputDispatch::PressTarget(const std::vector<GameObject*>& objects, const Camera* camera, Vec2 point) const {
    if (!camera) return nullptr;
    Vec3 world = camera->ScreenToWorldPoint({point.x, point.y, 0});
    HitTarget best;
    for (GameObject* go : objects) {
        Rect r;
        if (!PressArea(go, r) || !r.Contains(world.x, world.y)) continue;
        auto* graphic = go->GetComponent<Graphic>();
        auto* surface = graphic ? nullptr : go->GetComponent<PressSurface>();
        const std::string& layer = graphic ? graphic->sortingLayer : surface ? surface->sortingLayer : std::string("UI");
        HitTarget candidate{go, SortingLayerRank(layer), graphic ? graphic->sortingOrder : surface ? surface->sortingOrder : 0,
                            go->position().z, go->serial()};
        if (!best.go || Above(candidate, best)) best = candidate;
    }
    return best.go;
}

void InputDispatch::TakeScripted(FrameInput& input, bool touchPlatform) {
    if (scripted_.empty()) return;
    // One scripted press or release a frame, in the order they were asked for.
    ScriptedPointer s = scripted_.front();
    scripted_.erase(scripted_.begin());
    input.mousePosition = s.at;
    input.mouseDown = s.down;
    input.mouseUp = !s.down;
    input.mouseHeld = s.down;
    input.touches.clear();
    if (touchPlatform) input.touches.push_back({0, s.at, s.down ? TouchPhase::Began : TouchPhase::Ended});
}

bool InputDispatch::Dispatch(const FrameInput& input, const std::vector<GameObject*>& objects, const Camera* camera,
                               double unscaledTime, bool drewLastFrame) {
    bool changed = false;
    if (flashTarget_.slot && unscaledTime >= flashUntil_) {
        flashTarget_ = {};
        changed = true;  // the flashed button rises again
    }
    Vec2 point;
    bool pressed = false, released = false, touch = !input.touches.empty();
    if (touch) {
        const Touch& t = input.touches.front();
        point = t.position;
        pressed = t.phase == TouchPhase::Began;
        released = t.phase == TouchPhase::Ended;
    } else {
        point = input.mousePosition;
        pressed = input.mouseDown;
        released = input.mouseUp;
    }
    // What lies under a still pointer changes when the picture does (a popup opens).
    bool pointerMoved = !touch && (input.mouseMoved || pressed || released || (drewLastFrame && hoveredTarget_.slot));
    if (!pressed && !released && !pointerMoved) return changed;
    GameObject* hit = PressTarget(objects, camera, point);
    // A finger does not hover; a mouse pointer shows what it would press.
    ObjectHandle hovered = !touch && hit ? hit->handle() : ObjectHandle{};
    if (!(hovered == hoveredTarget_)) {
        hoveredTarget_ = hovered;
        changed = true;
    }
    if (pressed) {
        pressedTarget_ = hit ? hit->handle() : ObjectHandle{};
        changed = true;
    }
    if (released && !pressed) {
        GameObject* target = handles::Resolve(pressedTarget_);
        pressedTarget_ = {};
        changed = true;
        if (target && target == hit) {
            if (auto* button = target->GetComponent<Button>())
                button->Click();
            else if (auto* toggle = target->GetComponent<Toggle>())
                toggle->Click();
        }
    }
    return changed;
}

GameObject* InputDispatch::ModalRoot(const std::vector<GameObject*>& objects) {
    GameObject* top = nullptr;
    for (GameObject* go : objects)
        if (!go->destroyed() && go->activeInHierarchy() && go->GetComponent<ModalScreen>()) top = go;
    return top;
}

void InputDispatch::RouteKeys(FrameInput& input, const std::vector<GameObject*>& objects) {
    if (input.keysDown.empty()) return;
    GameObject* screen = ModalRoot(objects);
    if (!screen) return;
    std::vector<int> kept;
    for (int key : input.keysDown) {
        switch (key) {
            case KeyCode::Escape:
                if (Button* back = screen->GetComponent<ModalScreen>()->backButton) back->Click();
                break;
            case KeyCode::Tab: case KeyCode::Return: case KeyCode::Space:
            case KeyCode::UpArrow: case KeyCode::DownArrow: case KeyCode::LeftArrow: case KeyCode::RightArrow:
            case KeyCode::W: case KeyCode::A: case KeyCode::S: case KeyCode::D:
                if (!input.ctrl()) kept.push_back(key);
                break;
            default: break;
        }
    }
    input.keysDown = std::move(kept);
}

void InputDispatch::ShowPressed(GameObject* go, double until) {
    flashTarget_ = go ? go->handle() : ObjectHandle{};
    flashUntil_ = until;
}

InputDispatch::Look InputDispatch::LookOf(const GameObject* go, bool touching, double unscaledTime) const {
    // A pressed button sinks while the pointer stays on it; one under the pointer brightens.
    GameObject* pressed = handles::Resolve(pressedTarget_);
    GameObject* hovered = handles::Resolve(hoveredTarget_);
    GameObject* flash = unscaledTime < flashUntil_ ? handles::Resolve(flashTarget_) : nullptr;
    if (flash)
        for (const GameObject* g = go; g; g = g->parent())
            if (g == flash) return Look::Pressed;
    if (!pressed && !hovered) return Look::Rest;
    for (const GameObject* g = go; g; g = g->parent()) {
        if (g != pressed && g != hovered) continue;
        auto* button = g->GetComponent<Button>();
        auto* toggle = g->GetComponent<Toggle>();
        bool shows = button ? button->showsStates && button->interactable : toggle && toggle->showsStates && toggle->interactable;
        if (!shows) return Look::Rest;
        if (g == pressed && (g == hovered || touching)) return Look::Pressed;
        return g == hovered && !pressed ? Look::Hovered : Look::Rest;
    }
    return Look::Rest;
}

}  // namespace tf
