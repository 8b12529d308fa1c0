// KeyboardNavigator: focus, the board cursor and the shortcut keys.
#include "frontend/keyboard_nav.h"

#include <algorithm>
#include <cmath>

#include "frontend/popup_manager.h"
#include "frontend/ui_manager.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {
namespace {

// The Button decides first: an object that has both components is judged by its Button alone, and
// a Button without a handler is no target even when interactable.
bool Clickable(GameObject* go) {
    if (auto* b = go->GetComponent<Button>()) return b->interactable && b->onClick;
    if (auto* t = go->GetComponent<Toggle>()) return t->interactable;
    return false;
}

bool OnPopupLayer(GameObject* go) {
    auto* g = go->GetComponent<Graphic>();
    return g && g->sortingLayer == "Popup";
}

// Depth first. An inactive object, or a popup-layer one in a scene search, drops its whole
// subtree. `scope` searches pass `scene` as false, since a popup's own graphics may sit on the
// very layer that is skipped here.
void Collect(GameObject* go, bool scene, std::vector<GameObject*>& out) {
    if (!go->activeSelf()) return;
    if (scene && OnPopupLayer(go)) return;  // popups and their layers are not the scene's
    if (Clickable(go)) out.push_back(go);
    for (GameObject* child : go->children()) Collect(child, scene, out);
}

// Reading order: rows from the top (a row is within 30 units), left to right.
bool Before(GameObject* a, GameObject* b) {
    Vec3 pa = a->position(), pb = b->position();
    if (std::fabs(pa.y - pb.y) > 30) return pa.y > pb.y;
    return pa.x < pb.x;
}

bool Desktop(const Engine& e) {
    return e.platform == RuntimePlatform::LinuxPlayer || e.platform == RuntimePlatform::OSXEditor;
}

}  // namespace

// Tells who owns the keys now, topmost first; the order of the checks is the order of precedence.
// Null means the scene itself, where the keys drive the board if onBoardTap is set and the scene's
// buttons otherwise.
GameObject* KeyboardNavigator::Scope() {
    Engine& e = *gameObject()->engine();
    // Over a consent form or a full-screen advert its buttons are the only ones to reach.
    if (GameObject* screen = e.ModalScreenShown()) return screen;
    // The settings popup is drawn over everything else, so it has the keys first.
    if (auto* ui = e.FindObjectOfType<UIManager>(); ui && ui->currentPop) return ui->currentPop.get();
    if (PopupManager* p = PopupManager::instance.get(); p && p->isPopuped()) return p->currentPopup.get();
    return nullptr;
}

std::vector<GameObject*> KeyboardNavigator::Targets(GameObject* scope) const {
    std::vector<GameObject*> out;
    if (scope)
        Collect(scope, false, out);
    else if (buttonsRoot)
        Collect(buttonsRoot, true, out);
    std::stable_sort(out.begin(), out.end(), Before);
    return out;
}

// The early return keeps the trace to real changes. While the keys are not in use the focus still
// moves, but silently; Update reports it when the next key press reveals it.
void KeyboardNavigator::SetFocus(GameObject* target) {
    if (focus_.get() == target) return;
    focus_ = Ref<GameObject>(target);
    if (active_) trace::Emit("focus", target ? trace::Quote(target->name()) : std::string("none"));
}

// Keeps the focus inside what the player can reach now, and the ring and the
// cursor where they belong.
void KeyboardNavigator::Refresh(GameObject* scope) {
    bool board = !scope && onBoardTap;
    // Compared by handle: a screen that has been destroyed is still not the scene.
    ObjectHandle now = scope ? Ref<GameObject>(scope).handle() : ObjectHandle{};
    if (!scopeKnown_ || !(scopeHandle_ == now)) {
        // Slot 0 stands for the scene. Its focus is saved just before a popup takes over, so
        // closing the popup can return to the same button. Going from one popup straight to
        // another leaves the saved focus alone.
        if (scopeKnown_ && scopeHandle_.slot == 0) baseFocus_ = focus_;
        scopeHandle_ = now;
        scopeKnown_ = true;
        GameObject* next = nullptr;
        if (!board) {
            std::vector<GameObject*> targets = Targets(scope);
            // A popup starts at its first target. The scene goes back to the saved button, or to
            // defaultFocus if that is gone, but only while it is still among the targets.
            GameObject* remembered = scope ? nullptr : (baseFocus_ ? baseFocus_.get() : defaultFocus);
            if (remembered && std::find(targets.begin(), targets.end(), remembered) != targets.end())
                next = remembered;
            else if (!targets.empty())
                next = targets.front();
        }
        // On a board `next` is still null here, which clears the button focus: the cursor takes
        // its place.
        SetFocus(next);
    } else if (!board && (!focus_ || !focus_->activeInHierarchy())) {
        std::vector<GameObject*> targets = Targets(scope);
        SetFocus(targets.empty() ? nullptr : targets.front());
    }
    ShowCursor(active_ && board);
    if (!focusRing) return;
    GameObject* ring = focusRing->gameObject();
    GameObject* target = focus_.get();
    bool show = active_ && !board && target && target->activeInHierarchy();
    ring->SetActive(show);
    if (!show) return;
    // The ring picture is made for the target's size, so it is replaced only when the target
    // changes; a target without a Graphic gets an 80 x 80 ring.
    if (ringTarget_.get() != target && ringSprite) {
        auto* g = target->GetComponent<Graphic>();
        Vec2 size = g ? g->DrawSize() : Vec2{80, 80};
        focusRing->SetSprite(ringSprite(size));
        ringTarget_ = Ref<GameObject>(target);
    }
    // Follows the button as its popup grows, shrinks or moves.
    Vec3 p = target->position();
    ring->SetPosition({p.x, p.y, ring->position().z});
    Vec3 s = target->lossyScale();
    if (!(s == ringScale_)) {
        ring->SetLocalScale(s);
        ringScale_ = s;
    }
}

void KeyboardNavigator::Cycle(int step, GameObject* scope) {
    std::vector<GameObject*> targets = Targets(scope);
    if (targets.empty()) return;
    auto it = std::find(targets.begin(), targets.end(), focus_.get());
    long n = static_cast<long>(targets.size());
    // With no focus in the list, the start is chosen so that a step lands on an end: forward gives
    // -1 + 1 = 0, the first; backward gives 0 - 1, the last. The remainder of a negative number is
    // negative in C++, hence the added n: for n = 5, -1 becomes 4.
    long i = it == targets.end() ? (step > 0 ? -1 : 0) : it - targets.begin();
    SetFocus(targets[static_cast<std::size_t>(((i + step) % n + n) % n)]);
}

void KeyboardNavigator::MoveFocus(int dx, int dy, GameObject* scope) {
    GameObject* from = focus_.get();
    if (!from) {
        Cycle(1, scope);
        return;
    }
    // Half the target's scaled size at right angles to the move: its height for a sideways move,
    // its width for an upward or downward one.
    auto halfAcross = [&](GameObject* go) {
        auto* g = go->GetComponent<Graphic>();
        Vec2 size = g ? g->DrawSize() : Vec2{0, 0};
        Vec3 s = go->lossyScale();
        return (dx ? size.y * s.y : size.x * s.x) / 2;
    };
    Vec3 a = from->position();
    GameObject* best = nullptr;
    float bestCost = 0;
    bool bestInBeam = false;
    for (GameObject* t : Targets(scope)) {
        if (t == from) continue;
        Vec3 b = t->position();
        // `along` is the distance ahead in the direction of the move and `across` the distance to
        // the side. Moving right from (0, 0) to a button at (100, 40) gives 100 and 40. If the two
        // half heights add up to 60 it is in the beam and costs 100; if they add up to 30 it costs
        // 100 + 2.5 x 40 = 200.
        float along = (b.x - a.x) * static_cast<float>(dx) + (b.y - a.y) * static_cast<float>(dy);
        float across = std::fabs((b.x - a.x) * static_cast<float>(dy) - (b.y - a.y) * static_cast<float>(dx));
        if (along < 1) continue;
        // Buttons that overlap this one across the move come first, nearest ahead;
        // the others by distance, straying to the side counting more.
        bool inBeam = across <= halfAcross(from) + halfAcross(t);
        float cost = inBeam ? along : along + 2.5f * across;
        // A button in the beam beats one outside it whatever their costs. On equal cost the
        // earlier one in reading order stays.
        if (!best || (inBeam && !bestInBeam) || (inBeam == bestInBeam && cost < bestCost)) {
            best = t;
            bestCost = cost;
            bestInBeam = inBeam;
        }
    }
    // With nothing ahead the focus stays put; unlike Cycle, this does not wrap round.
    if (best) SetFocus(best);
}

void KeyboardNavigator::Press() {
    GameObject* target = focus_.get();
    if (!target || !target->activeInHierarchy()) return;
    gameObject()->engine()->ShowPressed(target);
    if (auto* b = target->GetComponent<Button>())
        b->Click();
    else if (auto* t = target->GetComponent<Toggle>())
        t->Click();
}

void KeyboardNavigator::ShowCursor(bool show) {
    if (!boardCursor) return;
    // The object's real state is compared as well as the remembered one, so a cursor switched on
    // or off elsewhere is put right.
    if (show == cursorShown_ && boardCursor->activeSelf() == show) return;
    cursorShown_ = show;
    boardCursor->SetActive(show);
    trace::Emit("cursor", show ? std::to_string(cursorX_) + " " + std::to_string(cursorY_) : std::string("none"));
    // A zero step places the cursor object and clamps the cell to the board's size.
    if (show) MoveCursor(0, 0);
}

void KeyboardNavigator::MoveCursor(int dx, int dy) {
    // The cursor stops at the edges. Both board sizes must be at least 1, or the clamp has no
    // valid range.
    int x = std::clamp(cursorX_ + dx, 0, boardColumns - 1), y = std::clamp(cursorY_ + dy, 0, boardRows - 1);
    bool moved = x != cursorX_ || y != cursorY_;
    cursorX_ = x;
    cursorY_ = y;
    if (boardCursor) {
        // The half puts the cursor at the middle of its cell: with a cellSize of 64, column 2 is
        // at 2.5 x 64 = 160 from the origin.
        Vec3 at = boardOrigin + Vec3{(static_cast<float>(x) + 0.5f) * cellSize, (static_cast<float>(y) + 0.5f) * cellSize, 0};
        boardCursor->SetPosition({at.x, at.y, boardCursor->position().z});
    }
    if (moved) trace::Emit("cursor", std::to_string(x) + " " + std::to_string(y));
}

void KeyboardNavigator::Back() {
    Engine& e = *gameObject()->engine();
    if (!Desktop(e)) return;
    PopupManager* p = PopupManager::instance.get();
    GameObject* current = p ? p->currentPopup.get() : nullptr;
    if (!current) return;
    for (auto& [popup, button] : backButtons) {
        // Once per showing: the popup stays current while it shrinks away.
        if (popup != current || backPressedOn_.get() == current) continue;
        backPressedOn_ = Ref<GameObject>(current);
        button->Click();
        return;
    }
}

void KeyboardNavigator::Update() {
    Engine& e = *gameObject()->engine();
    const FrameInput& in = e.input();
    // Forgets the pressed popup once it is no longer current, so that Back works again the next
    // time it is shown.
    if (backPressedOn_ && !(PopupManager::instance && PopupManager::instance->currentPopup == backPressedOn_.get()))
        backPressedOn_ = nullptr;
    // Using the pointer hides the ring and cursor but keeps focus_ and the cell, so the next key
    // brings them back where they were.
    if (in.mouseDown || in.mouseMoved || !in.touches.empty()) {
        if (active_) trace::Emit("focus", "none");
        active_ = false;
    }
    if (in.keysDown.empty() && !active_) {
        if (focusRing && focusRing->gameObject()->activeSelf()) focusRing->gameObject()->SetActive(false);
        ShowCursor(false);
        return;
    }
    GameObject* scope = Scope();
    Refresh(scope);
    for (int key : in.keysDown) {
        bool revealed = !active_;
        if (revealed) {
            active_ = true;
            if (focus_) trace::Emit("focus", trace::Quote(focus_->name()));
        }
        // Looked up again for each key, because the action of the key before it may have opened or
        // closed a popup within this same frame.
        scope = Scope();
        Refresh(scope);
        bool board = !scope && onBoardTap;
        int dx = 0, dy = 0;
        switch (key) {
            case KeyCode::UpArrow: case KeyCode::W: dy = 1; break;
            case KeyCode::DownArrow: case KeyCode::S: dy = -1; break;
            case KeyCode::LeftArrow: case KeyCode::A: dx = -1; break;
            case KeyCode::RightArrow: case KeyCode::D: dx = 1; break;
            default: break;
        }
        // The shortcuts are tested before `revealed`, so they act even on the first key; moving,
        // Tab and pressing wait for the second.
        if (key == KeyCode::M && !in.ctrl()) {
            if (muteToggle && muteToggle->gameObject()->activeInHierarchy()) muteToggle->Click();
        } else if (key == KeyCode::P && !in.ctrl()) {
            if (onPauseKey) onPauseKey();
        } else if (key == KeyCode::Q && in.ctrl()) {
            if (onQuitKey && gameObject()->engine()->canQuit) onQuitKey();
        } else if ((key == KeyCode::N && in.ctrl()) || (key == KeyCode::F2 && !in.ctrl())) {
            if (onNewGameKey && !gameObject()->engine()->ModalScreenShown()) onNewGameKey();
        } else if (key == KeyCode::Escape) {
            Back();
        } else if (revealed) {
            // The first key only shows where the focus or the cursor is.
        } else if (dx || dy) {
            if (board)
                MoveCursor(dx, dy);
            else
                MoveFocus(dx, dy, scope);
        } else if (key == KeyCode::Tab && !board) {
            Cycle(in.shift() ? -1 : 1, scope);
        } else if (key == KeyCode::Return || key == KeyCode::Space) {
            if (board)
                onBoardTap(cursorX_, cursorY_);
            else
                Press();
        }
    }
    // The last key may have changed the scope or hidden the target, so the ring and cursor are
    // settled once more before the frame is drawn.
    Refresh(Scope());
}

}  // namespace tf
