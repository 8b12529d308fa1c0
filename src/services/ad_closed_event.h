// AdClosedEvent: the "an interstitial is over" notification. Its handler list is
// an immutable vector behind a shared pointer read and replaced atomically;
// subscribing and unsubscribing build a new list and swap it in with
// compare-and-swap, so both are safe from any thread, and raising it reads one
// consistent list. It starts with one empty handler, so raising it is always safe.
//
// The atomic operations are the shared_ptr free functions, deprecated in C++20
// in favour of std::atomic<std::shared_ptr>: libstdc++ 12 builds the latter on
// a lock bit that ThreadSanitizer cannot follow (it reports every raise racing
// with a swap), while the free functions take a real mutex that it can.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tf {

class AdClosedEvent {
public:
    using Handler = std::function<void()>;
    using Id = std::uint64_t;

    AdClosedEvent() : list_(std::make_shared<const List>(List{{0, [] {}}})) {}

    Id Subscribe(Handler handler) {
        const Id id = nextId_.fetch_add(1) + 1;
        Swap([&](List& l) { l.push_back({id, handler}); });
        return id;
    }
    void Unsubscribe(Id id) {
        Swap([&](List& l) { std::erase_if(l, [id](const Entry& e) { return e.id == id; }); });
    }
    void Raise() const {
        std::shared_ptr<const List> list = Load();
        for (const Entry& e : *list)
            if (e.handler) e.handler();
    }
    std::size_t handlerCount() const { return Load()->size(); }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    using List = std::vector<Entry>;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::shared_ptr<const List> Load() const { return std::atomic_load(&list_); }
    template <class Edit>
    void Swap(Edit edit) {
        std::shared_ptr<const List> seen = Load();
        for (;;) {
            auto next = std::make_shared<List>(*seen);
            edit(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (std::atomic_compare_exchange_weak(&list_, &seen, replacement)) return;
        }
    }
#pragma GCC diagnostic pop
    std::shared_ptr<const List> list_;
    std::atomic<Id> nextId_{0};
};

}  // namespace tf
