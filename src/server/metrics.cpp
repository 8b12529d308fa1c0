// Counters and the latency histogram.
#include "server/metrics.h"

#include <bit>
#include <nlohmann/json.hpp>

namespace tf::server {

void Metrics::Count(const std::string& route, std::int64_t micros) {
    // At least 1, so that u - 1 below cannot wrap around.
    const auto u = static_cast<std::uint64_t>(micros < 1 ? 1 : micros);
    // The smallest i with 2^i >= u: 1000 gives bit_width(999) = 10 (up to 1024), 1025 gives 11,
    // and 1 gives 0.
    std::size_t bucket = static_cast<std::size_t>(std::bit_width(u - 1));
    // The last bucket also takes everything longer.
    if (bucket >= kBuckets) bucket = kBuckets - 1;
    std::lock_guard lock(mutex_);
    ++requests_[route];
    ++latency_[bucket];
}

void Metrics::Refuse(const std::string& code) {
    std::lock_guard lock(mutex_);
    ++refusals_[code];
}

std::int64_t Metrics::Refusals(const std::string& code) const {
    // Looks up with find, so asking about an unseen code adds no entry.
    std::lock_guard lock(mutex_);
    auto it = refusals_.find(code);
    return it == refusals_.end() ? 0 : it->second;
}

std::string Metrics::Json() const {
    std::lock_guard lock(mutex_);
    nlohmann::json j;
    // Stays {} rather than null when nothing has been counted.
    j["requests"] = nlohmann::json::object();
    for (const auto& [route, n] : requests_) j["requests"][route] = n;
    j["rejections"] = nlohmann::json::object();
    for (const auto& [code, n] : refusals_) j["rejections"][code] = n;
    std::int64_t total = 0;
    for (std::int64_t n : latency_) total += n;
    // The upper edge of the bucket the quantile falls in: an upper bound, in ms.
    auto quantile = [&](double q) {
        // With three requests in bucket 10 and one in bucket 12, p50 needs 2 and gives 1.024 ms;
        // p99 needs 3.96 and gives 4.096 ms.
        std::int64_t seen = 0;
        for (std::size_t i = 0; i < kBuckets; ++i) {
            seen += latency_[i];
            if (total > 0 && static_cast<double>(seen) >= q * static_cast<double>(total))
                return static_cast<double>(std::uint64_t{1} << i) / 1000.0;
        }
        // Reached when nothing has been counted.
        return 0.0;
    };
    j["latency_ms"] = {{"count", total}, {"p50", quantile(0.5)}, {"p99", quantile(0.99)}};
    return j.dump();
}

}  // namespace tf::server
