// Token buckets by name (a key, an address): each holds up to `burst` requests and
// fills at `perSecond`; a request finding its bucket empty is refused. A rate of 0
// lets everything through. Buckets full again are forgotten, so the table stays
// small whatever the number of names seen.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tf::server {

class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst < 1 ? 1 : burst) {}
    bool Allow(const std::string& name, std::int64_t nowMs);

private:
    struct Bucket {
        double tokens;
        std::int64_t atMs;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::int64_t lastSweepMs_ = 0;
};

}  // namespace tf::server
