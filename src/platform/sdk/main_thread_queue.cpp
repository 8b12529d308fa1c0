// MainThreadQueue: items are stamped with the number of RunReady calls so far;
// a RunReady runs only items stamped before the previous one began.
#include "platform/sdk/main_thread_queue.h"

#include <vector>

namespace tf {

void MainThreadQueue::Post(std::weak_ptr<void> owner, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    items_.push_back({generation_, std::move(owner), std::move(fn)});
}

void MainThreadQueue::RunReady() {
    std::vector<Item> ready;
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t before = generation_++;
        while (!items_.empty() && items_.front().generation < before) {
            ready.push_back(std::move(items_.front()));
            items_.pop_front();
        }
    }
    // Run outside the lock: an item may post again (it then waits for a later frame).
    for (Item& item : ready)
        if (item.fn && item.owner.lock()) item.fn();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace tf
