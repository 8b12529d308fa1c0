// Generational object handles. A handle names a slot and the generation it was
// issued for; destroying the object bumps the slot's generation, so every old
// handle reads as empty from then on, with no dangling pointer. The slot table is
// process-wide and never shrinks, so handles held in class-wide values stay safe
// even after their engine is gone. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tf {

class GameObject;

struct ObjectHandle {
    std::uint32_t slot = 0;  // 0 is never issued
    std::uint32_t generation = 0;
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

namespace handles {
ObjectHandle Issue(GameObject* object);
void Retire(ObjectHandle handle);           // the object is gone
GameObject* Resolve(ObjectHandle handle);   // nullptr once retired
}  // namespace handles

// Ref<T>: a reference to an object, or to a component of it, that reads as empty
// once the object has been destroyed. Components live exactly as long as their object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);  // defined in object.h, where GameObject is complete

    T* get() const { return ptr_ && handles::Resolve(handle_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    ObjectHandle handle() const { return handle_; }

private:
    ObjectHandle handle_{};
    T* ptr_ = nullptr;
};

}  // namespace tf
