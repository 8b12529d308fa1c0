// The verifier on the board model: it lays each board from the seed exactly as the
// game's lay-in draws it, plays the moves on `Board`, refills as the game refills,
// and scores as the game scores (5 n² a group, 2000 − 20 n² for n blocks left,
// never below 0).
//
// A seed is the game stream of the random source at the game's start, as two
// 16-digit hex numbers: "STATE-INCREMENT" (see SeedText). A daily game needs none:
// its board comes from its date.
//
// Modes: OneStage and the daily board (one board), Classic (boards in turn while
// each stage meets its target) and Move (40 pops, the emptied cells refilled after
// each pop in scan order) replay exactly when the moves are played one after the
// other. Timed games depend on when each tap fell and are refused as unverifiable.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "rules/board.h"
#include "platform/time/random.h"
#include "server/game_verifier.h"

namespace tf::server {

std::string SeedText(const RandomSource::State& state);
std::optional<RandomSource::State> ParseSeed(const std::string& text);

// The board the lay-in draws from `random` (each column: the ragged start, then its
// ten colours from the bottom up).
Board LayInBoard(RandomSource& random);

class BoardVerifier final : public GameVerifier {
public:
    Verdict Verify(const SubmittedGame& game) const override;
};

}  // namespace tf::server
