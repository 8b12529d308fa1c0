// The verifier on the game's session model: a submitted game is played on
// `PlayGame` (rules/session.h) from the start the game itself starts from, so the
// server checks games by the game's own rules, with no copy of its constants.
//
// A seed is the game's generator at the game's start (`Draws::State`), written as two
// 16-digit hex numbers, "STATE-INCREMENT" (see SeedText). Its queue of draws is never
// taken from a client: a mode game's queue is empty, as a game started from the title
// leaves it, and a daily game's is its date's board, as the game queues it (a daily
// game needs no seed: its board comes from its date alone).
//
// Moves (game_verifier.h): untimed ones are pops taken one after the other and are
// played as two taps each; timed ones are the taps the game took, played at their
// times, which lets a Timed game verify (its taps within the clock's minute). A Timed
// game's moves must be timed.
#pragma once
#include <optional>
#include <string>

#include "rules/draws.h"
#include "rules/session.h"
#include "server/game_verifier.h"

namespace tf::server {

std::string SeedText(const Draws::State& state);
// The state the text names, with an empty queue; none when it does not read or its
// increment is even (the generator's increment is always odd).
std::optional<Draws::State> ParseSeed(const std::string& text);

// Where the model starts a mode game of `seed`, and the daily board of a day.
GameStart ModeStart(GameMode mode, const Draws::State& seed);
GameStart DailyStart(CivilDate date);

class SessionVerifier final : public GameVerifier {
public:
    Verdict Verify(const SubmittedGame& game) const override;
};

}  // namespace tf::server
