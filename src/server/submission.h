// What a client sends to submit a game: the JSON body of POST /v1/games and its
// signed headers. The games client and the tests and benchmarks build their
// requests with these, so all speak the same format as the API reads.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "server/game_verifier.h"
#include "server/request_signing.h"

namespace tf::server {

// {"mode": "OneStage", "seed": "...", "moves": [[x, y], ...], "score": N}, or with
// "daily": "YYYY-MM-DD" in place of the mode and the seed; a timed move is written
// {"x": X, "y": Y, "t": SECONDS} (with "before_refill": true when it came before the refill).
std::string SubmissionJson(const SubmittedGame& game);

// The three headers that sign a request of `keys` with `nonce`.
std::map<std::string, std::string> SignedHeaders(const KeyPair& keys, std::uint64_t nonce, const std::string& method,
                                                 const std::string& path, const std::string& body);

}  // namespace tf::server
