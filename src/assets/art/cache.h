// Memo tables for generated sprites: one sprite per distinct argument set, built on
// first request and shared afterwards. Safe to use from more than one thread; the
// drawing runs outside the lock so a slow picture never blocks the others.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <mutex>

#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace tf::art {

using ColorKey = std::array<float, 4>;
inline ColorKey Key(Color c) { return {c.r, c.g, c.b, c.a}; }

template <class K>
class Cache {
public:
    Sprite Get(const K& key, const std::function<Sprite()>& make) {
        {
            std::lock_guard lock(mutex_);
            if (auto it = map_.find(key); it != map_.end()) return it->second;
        }
        Sprite made = make();
        std::lock_guard lock(mutex_);
        // If another thread won the race, keep its sprite so callers share one.
        return map_.emplace(key, std::move(made)).first->second;
    }

private:
    std::mutex mutex_;
    std::map<K, Sprite> map_;
};

}  // namespace tf::art
