// The games service's HTTP JSON API, version 1, apart from any HTTP library: a
// request in, a response out (docs/server.md lists the routes and error codes).
// Every refusal is a JSON body {"error": CODE, "message": TEXT} with its status,
// stores nothing, and is counted in the metrics by its code.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "server/game_verifier.h"
#include "server/leaderboard_store.h"
#include "server/metrics.h"
#include "server/rate_limiter.h"

namespace tf::server {

struct ApiRequest {
    std::string method;  // "GET", "POST", "PUT"
    std::string path;    // without the query
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // names as sent; looked up without regard to case
    std::string body;
    std::string address;  // the peer's address
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

struct ApiOptions {
    std::size_t maxBodyBytes = 64 * 1024;
    double addressPerSecond = 50, addressBurst = 100;  // every request of one address
    double keyPerSecond = 2, keyBurst = 10;            // signed requests of one key
    int defaultTop = 10, maxTop = 100, maxAround = 25;
    int dailyGraceDays = 1;  // a daily game counts from the day before its date to the day after
    std::function<std::int64_t()> nowMs;  // the wall clock unless a test sets one
};

class Api {
public:
    Api(LeaderboardStore& store, const GameVerifier& verifier, ApiOptions options);
    ApiResponse Handle(const ApiRequest& request);
    Metrics& metrics() { return metrics_; }

private:
    ApiResponse Route(const ApiRequest& request, std::string& route);
    ApiResponse SubmitGame(const ApiRequest& request);
    ApiResponse SetName(const ApiRequest& request);
    ApiResponse Leaderboard(const ApiRequest& request, const std::string& board);
    ApiResponse PlayerAchievements(const std::string& key);
    ApiResponse Refuse(int status, const std::string& code, const std::string& message);
    // The key of a signed request, or a refusal; `nonce` is set when signed well.
    std::optional<ApiResponse> CheckSigned(const ApiRequest& request, std::string& key, std::uint64_t& nonce);
    // A signed request whose body is a JSON object, or a refusal.
    std::optional<ApiResponse> ReadSigned(const ApiRequest& request, std::string& key, std::uint64_t& nonce,
                                          nlohmann::json& body);

    LeaderboardStore& store_;
    const GameVerifier& verifier_;
    ApiOptions options_;
    Metrics metrics_;
    RateLimiter byAddress_, byKey_;
};

}  // namespace tf::server
