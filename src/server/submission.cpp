// A game's submission as JSON, and the headers that sign a request.
#include "server/submission.h"

#include <nlohmann/json.hpp>

namespace tf::server {

// Writes a game as JSON text and signs requests. A daily game carries its date in place of mode
// and seed. SignedHeaders signs the method, path, nonce and body together, so the body must be
// sent exactly as signed.
std::string SubmissionJson(const SubmittedGame& game) {
    nlohmann::json j;
    if (game.daily) j["daily"] = FormatDate(*game.daily);
    else {
        j["mode"] = ModeName(game.mode);
        j["seed"] = game.seed;
    }
    // Created before the loop so that a game without moves still has an empty "moves" array.
    j["moves"] = nlohmann::json::array();
    for (const GameMove& m : game.moves) {
        // An untimed move becomes a bare [x, y], and its beforeRefill is not written.
        if (!m.time) {
            j["moves"].push_back({m.x, m.y});
            continue;
        }
        nlohmann::json tap{{"x", m.x}, {"y", m.y}, {"t", *m.time}};
        if (m.beforeRefill) tap["before_refill"] = true;
        j["moves"].push_back(tap);
    }
    j["score"] = game.claimedScore;
    return j.dump();
}

std::map<std::string, std::string> SignedHeaders(const KeyPair& keys, std::uint64_t nonce, const std::string& method,
                                                 const std::string& path, const std::string& body) {
    return {{kKeyHeader, keys.PublicHex()},
            {kNonceHeader, std::to_string(nonce)},
            {kSignatureHeader, SignHex(keys, SignedMessage(method, path, nonce, body))}};
}

}  // namespace tf::server
