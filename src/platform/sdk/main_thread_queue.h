// MainThreadQueue: how an SDK hands its completions and events to the main
// thread. Post may be called from any thread; RunReady is called by the main
// thread once per frame and runs, in posting order, what was posted before the
// previous RunReady, so a completion always arrives on a later frame than the
// call that asked for it, never inside it. Each item carries its owner's liveness
// token (a weak reference): an item whose owner has gone is dropped unrun.
//
//   auto alive = std::make_shared<int>(0);       // owner: lives as long as it does
//   queue.Post(alive, [this] { Finish(); });      // safe: dropped if `alive` dies first
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tf {

class MainThreadQueue {
public:
    void Post(std::weak_ptr<void> owner, std::function<void()> fn);  // any thread
    void RunReady();                                                  // main thread
    std::size_t pending() const;

private:
    struct Item {
        std::uint64_t generation;
        std::weak_ptr<void> owner;
        std::function<void()> fn;
    };
    mutable std::mutex mutex_;
    std::deque<Item> items_;
    std::uint64_t generation_ = 0;  // RunReady calls so far
};

}  // namespace tf
