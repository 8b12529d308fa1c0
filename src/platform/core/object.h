// Scene objects and components. The engine owns every GameObject; a GameObject
// owns its components and knows its parent and children. Positions are local to
// the parent (no rotation): world = parent world + parent world scale * local.
// Templates are objects kept outside the scene: never updated, drawn or found,
// only copied by Instantiate.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object_host.h"

namespace tf {

class Engine;
class GameObject;

class Component {
public:
    virtual ~Component() = default;
    GameObject* gameObject() const { return object_; }
    // A deep copy for Instantiate; components that cannot be copied return nullptr.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    virtual bool IsBehaviour() const { return false; }

protected:
    Component() = default;
    Component(const Component&) : object_(nullptr) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* object_ = nullptr;
};

// CRTP helper: a component copied member by member when its object is copied.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class GameObject {
public:
    GameObject(ObjectHost* host, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    ObjectHandle handle() const { return handle_; }
    Engine* engine() const { return host_ ? host_->engine() : nullptr; }
    ObjectHost* host() const { return host_; }
    bool isTemplate() const { return template_; }
    bool destroyed() const { return destroyed_; }
    std::uint64_t serial() const { return serial_; }  // creation order

    // Visibility: an object is active in the hierarchy when it and all its parents are.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Transform.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;  // world scale

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parent; by default the world position stays where it is.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // Direct child by name, or a path "a/b"; inactive children are found too.
    GameObject* Find(std::string_view path) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> all;
        CollectInChildren(all, includeInactive, true);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> all;
        CollectInChildren(all, includeInactive, false);
        return all;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
                if (firstOnly) return;
            }
        for (GameObject* child : children_) {
            if (firstOnly && !out.empty()) return;
            child->CollectInChildren(out, includeInactive, firstOnly);
        }
    }
    void MarkChanged() const;

    ObjectHost* host_;
    std::string name_;
    ObjectHandle handle_;
    bool active_ = true;
    bool template_ = false;
    bool destroyed_ = false;
    bool persistent_ = false;  // survives scene loads
    std::uint64_t serial_ = 0;  // creation order, for stable drawing and stepping
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
Ref<T>::Ref(T* target) : ptr_(target) {
    if (!target) return;
    if constexpr (std::is_base_of_v<GameObject, T>) {
        handle_ = target->handle();
    } else {
        handle_ = target->gameObject() ? target->gameObject()->handle() : ObjectHandle{};
    }
}

}  // namespace tf
