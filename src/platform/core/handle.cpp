// Process-wide slot table behind ObjectHandle.
#include "platform/core/handle.h"

#include <vector>

namespace tf::handles {
namespace {
// Issue reuses the most recently retired slot before growing the table, and Retire raises the
// slot's generation so that Resolve refuses older handles. For example, once handle {3, 1} is
// retired, slot 3 is next issued as {3, 2}, and {3, 1} resolves to null.
struct Slot {
    GameObject* object = nullptr;
    std::uint32_t generation = 1;
};
std::vector<Slot>& Slots() {
    // The table starts with one unused entry, so the first index issued is 1.
    static std::vector<Slot>* slots = new std::vector<Slot>(1);  // outlives every static Ref
    return *slots;
}
std::vector<std::uint32_t>& FreeList() {
    static std::vector<std::uint32_t>* list = new std::vector<std::uint32_t>();
    return *list;
}
}  // namespace

ObjectHandle Issue(GameObject* object) {
    auto& slots = Slots();
    std::uint32_t index;
    if (!FreeList().empty()) {
        index = FreeList().back();
        FreeList().pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void Retire(ObjectHandle handle) {
    auto& slots = Slots();
    if (handle.slot == 0 || handle.slot >= slots.size()) return;
    Slot& slot = slots[handle.slot];
    // A second Retire of the same handle stops here; otherwise the slot would be listed free twice
    // and given to two objects.
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    FreeList().push_back(handle.slot);
}

GameObject* Resolve(ObjectHandle handle) {
    auto& slots = Slots();
    if (handle.slot == 0 || handle.slot >= slots.size()) return nullptr;
    const Slot& slot = slots[handle.slot];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace tf::handles
