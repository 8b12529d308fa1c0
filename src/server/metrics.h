// What the server has done since it started: requests by route, refusals by their
// error code, and the time requests took (a histogram in power-of-two steps of
// microseconds, read back as p50 and p99). Safe to count from every thread.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace tf::server {

class Metrics {
public:
    void Count(const std::string& route, std::int64_t micros);
    void Refuse(const std::string& code);
    std::int64_t Refusals(const std::string& code) const;
    // {"requests": {...}, "rejections": {...}, "latency_ms": {"count", "p50", "p99"}}
    std::string Json() const;

private:
    static constexpr std::size_t kBuckets = 40;
    mutable std::mutex mutex_;
    std::map<std::string, std::int64_t> requests_;
    std::map<std::string, std::int64_t> refusals_;
    std::array<std::int64_t, kBuckets> latency_{};  // bucket i: up to 2^i microseconds
};

}  // namespace tf::server
