// The handlers of an advertising SDK's app-state notification. Subscribe hands
// back a subscription; releasing it removes the handler, waiting for a call in
// progress, and is harmless once the list itself is gone. Raise may be called on
// any thread; handlers run under the list's lock, so none runs after its release.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/sdk/sdk_types.h"

namespace tf {

class AppStateSubscribers {
public:
    using Handler = std::function<void(AppState)>;

    std::shared_ptr<void> Subscribe(Handler handler) {
        int id = 0;
        {
            std::lock_guard lock(list_->mutex);
            id = list_->next++;
            list_->byId[id] = std::move(handler);
        }
        std::weak_ptr<List> weak = list_;
        return std::shared_ptr<void>(nullptr, [weak, id](void*) {
            if (auto l = weak.lock()) {
                std::lock_guard lock(l->mutex);
                l->byId.erase(id);
            }
        });
    }
    void Raise(AppState state) {
        std::lock_guard lock(list_->mutex);
        for (auto& [id, handler] : list_->byId)
            if (handler) handler(state);
    }
    std::size_t size() const {
        std::lock_guard lock(list_->mutex);
        return list_->byId.size();
    }

private:
    struct List {
        std::mutex mutex;
        std::map<int, Handler> byId;
        int next = 1;
    };
    std::shared_ptr<List> list_ = std::make_shared<List>();
};

}  // namespace tf
