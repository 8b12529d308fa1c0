// AdClosedEvent: the "an interstitial is over" notification. Its handler list is
// an immutable vector behind an atomic shared pointer; subscribing and
// unsubscribing build a new list and swap it in with compare-and-swap, so both
// are safe from any thread, and raising it reads one consistent list. It starts
// with one empty handler, so raising it is always safe.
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
        std::shared_ptr<const List> list = list_.load();
        for (const Entry& e : *list)
            if (e.handler) e.handler();
    }
    std::size_t handlerCount() const { return list_.load()->size(); }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    template <class Edit>
    void Swap(Edit edit) {
        std::shared_ptr<const List> seen = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(*seen);
            edit(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange_weak(seen, replacement)) return;
        }
    }
    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Id> nextId_{0};
};

}  // namespace tf
