// GameObject: hierarchy, activation and transform.
#include "platform/core/object.h"

#include "platform/core/behaviour.h"


namespace tf {

GameObject::GameObject(ObjectHost* host, std::string name) : host_(host), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->active_) return false;
    return true;
}

// The host is told only when the effective state flips. Under an inactive parent, switching a
// child on changes its own flag but the child stays inactive, so no call follows.
void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    bool wasActive = activeInHierarchy();
    active_ = active;
    bool nowActive = activeInHierarchy();
    MarkChanged();
    if (template_ || destroyed_ || wasActive == nowActive) return;
    if (nowActive)
        host_->OnActivated(this);
    else
        host_->OnDeactivated(this);
}

// Templates are never drawn, so changing one does not ask for a new picture.
void GameObject::MarkChanged() const {
    if (host_ && !template_) host_->MarkChanged();
}

void GameObject::SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkChanged();
}

void GameObject::SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkChanged();
}

Vec3 GameObject::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// A parent at x 10 with world scale 2 puts a child with local x 3 at 10 + 2 * 3 = 16.
Vec3 GameObject::position() const {
    if (!parent_) return localPosition_;
    return parent_->position() + Scale(parent_->lossyScale(), localPosition_);
}

// Inverts position(): world x 16 under that parent gives (16 - 10) / 2 = 3. An axis with zero
// scale has no inverse and gets 0 instead of a division by zero.
void GameObject::SetPosition(Vec3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    Vec3 origin = parent_->position();
    Vec3 s = parent_->lossyScale();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    SetLocalPosition({div(world.x - origin.x, s.x), div(world.y - origin.y, s.y), div(world.z - origin.z, s.z)});
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // World values and the active state must be read before relinking, because all three depend on
    // the old parent chain.
    Vec3 world = position();
    Vec3 worldScale = lossyScale();
    bool wasActive = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Without worldPositionStays the local values are kept, so the object takes its place relative
    // to the new parent.
    if (worldPositionStays) {
        SetPosition(world);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    MarkChanged();
    bool nowActive = activeInHierarchy();
    // Moving an active object under an inactive parent hides it without a SetActive call, so the
    // host is told here as well.
    if (!template_ && !destroyed_ && wasActive != nowActive) {
        if (nowActive)
            host_->OnActivated(this);
        else
            host_->OnDeactivated(this);
    }
}

// Takes one path part per turn and picks the first live child of that name. A missing part ends
// the walk with nullptr; an empty path returns this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* child : at->children_)
            if (!child->destroyed_ && child->name_ == part) {
                next = child;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The owner is set before registration, so the host can already reach the object through the
    // behaviour.
    component->object_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    if (raw->IsBehaviour() && host_ && !template_) host_->RegisterBehaviour(static_cast<Behaviour*>(raw));
    MarkChanged();
}

}  // namespace tf
