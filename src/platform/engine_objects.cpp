// The engine's objects: creation, waking, activation, copying and destruction.
// Invariants: objects_ keeps creation order (drawing and stepping follow it);
// a destroyed object stays in the lists, marked, until the frame's garbage is
// collected, so walks that run while hooks destroy objects never dangle.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine.h"
#include "platform/render/components.h"

namespace tf {

// Takes the serial from the same counter as RegisterBehaviour, so objects and behaviours share one
// rising sequence. The handle lets queued destroys and tweens refer to the object without holding
// its pointer.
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

// Inside a batch this only lists the behaviour, and AwakeObject wakes it later. Outside one, an
// active object's behaviour wakes here at once.
void Engine::RegisterBehaviour(Behaviour* b) {
    b->serial_ = nextSerial_++;
    behaviours_.push_back(b);
    if (auto* ps = dynamic_cast<ParticleSystem*>(b)) particleSystems_.push_back(ps);
    GameObject* go = b->gameObject();
    if (batchDepth_ == 0 && go->activeInHierarchy()) {
        b->awoken_ = true;
        b->Awake();
        // Checked afresh because Awake may have disabled the behaviour, deactivated its object or
        // already led to its OnEnable.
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
        // The flag is set before the hook runs, so a nested wake cannot call Awake twice. It is
        // not cleared on deactivation, so a reactivated object gets OnEnable again but not Awake.
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        if (b->enabled && !b->wasEnabled_ && go->activeInHierarchy() && !go->destroyed_) {
            b->wasEnabled_ = true;
            b->OnEnable();
        }
    }
    // Walks a copy, since a hook may add or detach children. A child destroyed meanwhile is turned
    // away by the check at the top.
    std::vector<GameObject*> kids = go->children_;
    for (GameObject* child : kids) AwakeObject(child);
}

void Engine::OnActivated(GameObject* go) {
    if (batchDepth_ > 0) return;  // the batch's end wakes everything
    AwakeObject(go);
}

// Only behaviours whose OnEnable ran get OnDisable, which keeps the two hooks paired. A child
// switched off by its own flag is skipped with its whole branch.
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

// Copies depth first, each parent before its children. CreateObject gives every copy its own
// handle and serial, and makes it a template if the parent is one.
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
        // Takes the toggle's field by reference and replaces it with the copy's object of the same
        // name. This has to follow the child loop, as the children must exist to be found.
        auto remap = [&](GameObject*& g) {
            if (!g) return;
            g = copy->Find(g->name());
        };
        remap(toggle->onGraphic);
        remap(toggle->offGraphic);
    }
    return copy;
}

// The batch holds back waking until the whole tree is built and placed, so Awake already sees the
// final position. Called from a scene builder, the depth goes from 1 to 2 and back to 1, so
// nothing wakes here and the scene load does it later.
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

// Only queues the request: at time 10 with a delay of 0.5 it falls due at 10.5. Asking twice is
// harmless, because the second entry's handle no longer resolves once the object is gone.
void Engine::Destroy(GameObject* go, float delaySeconds) {
    if (!go || go->destroyed_) return;
    destroys_.push_back({go->handle_, clock_.time + delaySeconds});
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    // The mark goes on the root because a scene load looks for the persistent flag on parentless
    // objects only.
    GameObject* root = go;
    while (root->parent_) root = root->parent_;
    root->persistent_ = true;
}

void Engine::DestroyNow(GameObject* go) {
    if (go->destroyed_) return;
    // Disable then destroy, parents before children, as one unit.
    std::vector<GameObject*> subtree{go};
    // The list grows while it is walked, giving breadth-first order with parents ahead of their
    // children.
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (GameObject* child : subtree[i]->children_) subtree.push_back(child);
    auto disable = [](Behaviour* b) {
        if (b->wasEnabled_) {
            b->wasEnabled_ = false;
            b->OnDisable();
        }
    };
    // The whole subtree is disabled before the first OnDestroy runs.
    for (GameObject* g : subtree)
        for (std::size_t i = 0; i < g->components_.size(); ++i)
            if (Component* c = g->components_[i].get(); c->IsBehaviour()) disable(static_cast<Behaviour*>(c));
    for (GameObject* g : subtree)
        for (std::size_t i = 0; i < g->components_.size(); ++i)
            if (Component* c = g->components_[i].get(); c->IsBehaviour()) {
                auto* b = static_cast<Behaviour*>(c);
                disable(b);  // one added by another's OnDisable or OnDestroy
                // A behaviour that never woke gets no OnDestroy.
                if (b->awoken_) b->OnDestroy();
                b->token_.reset();
                // The slot is nulled, not erased, so positions in the list hold until
                // CollectGarbage compacts it.
                std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
                std::erase(particleSystems_, static_cast<ParticleSystem*>(dynamic_cast<ParticleSystem*>(b)));
            }
    for (GameObject* g : subtree) {
        g->destroyed_ = true;
        KillTweens(g);
        handles::Retire(g->handle_);
    }
    // Only the top object is unlinked; those below keep their links to each other and are freed
    // together.
    if (go->parent_) std::erase(go->parent_->children_, go);
    go->parent_ = nullptr;
    changed_ = true;
}

// Returns the earliest created match. Inactive objects are passed over, and templates are not in
// this list.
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

// Freeing through owned_ comes last, because the sweep of objects_ reads each object's flag and
// needs it still allocated.
void Engine::CollectGarbage() {
    std::erase_if(objects_, [](GameObject* g) { return g->destroyed_; });
    std::erase(behaviours_, nullptr);
    scheduler_.Collect();
    std::erase_if(owned_, [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; });
}

// ---------------------------------------------------------------- destruction

void Engine::RunDestructions() {
    std::vector<PendingDestroy> due;
    // Due entries are moved out before any hook runs, so a Destroy called from a hook can add to
    // the queue and waits for the next call.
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

}  // namespace tf
