// Token buckets.
#include "server/rate_limiter.h"

#include <algorithm>

namespace tf::server {

bool RateLimiter::Allow(const std::string& name, std::int64_t nowMs) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto refill = [&](Bucket& b) {
        // At 2 tokens a second, 500 ms adds 1, capped at burst_. A clock that steps back adds
        // nothing and leaves atMs alone.
        b.tokens = std::min(burst_, b.tokens + rate_ * static_cast<double>(std::max<std::int64_t>(0, nowMs - b.atMs)) / 1000.0);
        b.atMs = std::max(b.atMs, nowMs);
    };
    // Sweeps at most every ten seconds. A full bucket equals a new one, so erasing it changes no
    // answer.
    if (nowMs - lastSweepMs_ > 10'000 && buckets_.size() > 10'000) {
        lastSweepMs_ = nowMs;
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            refill(it->second);
            it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(name, Bucket{burst_, nowMs});
    Bucket& b = it->second;
    if (!fresh) refill(b);
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace tf::server
