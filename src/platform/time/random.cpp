// The engine's random source: the rules' generator for the game, a second one for looks.
#include "platform/time/random.h"

#include "platform/core/trace.h"

namespace tf {

void RandomSource::Seed(std::uint64_t seed) {
    game_.Seed(seed, seed);
    looks_.Seed(seed, ~seed);  // another stream of the same seed
}

RandomSource::State RandomSource::state() const {
    State s;
    const Draws::State g = game_.state(), l = looks_.state();
    s.game[0] = g.state;
    s.game[1] = g.inc;
    s.looks[0] = l.state;
    s.looks[1] = l.inc;
    s.queue = g.queue;
    return s;
}

void RandomSource::SetState(const State& s) {
    game_.SetState({s.game[0], s.game[1], s.queue});
    looks_.SetState({s.looks[0], s.looks[1], {}});
}

void RandomSource::SetTraced(bool traced) {
    if (!traced) {
        game_.observer = nullptr;
        return;
    }
    game_.observer = [](const Draws::Note& n) {
        if (n.integer)
            trace::Emit("random", "int min=" + std::to_string(static_cast<int>(n.lo)) + " max=" +
                                      std::to_string(static_cast<int>(n.hi)) + " value=" +
                                      std::to_string(static_cast<int>(n.value)) + (n.queued ? " queued" : ""));
        else
            trace::Emit("random", "float min=" + trace::Num(n.lo) + " max=" + trace::Num(n.hi) + " value=" + trace::Num(n.value));
    };
}

std::uint32_t RandomSource::NextBits() { return game_.Next(); }
std::uint32_t RandomSource::LookBits() { return looks_.Next(); }

int RandomSource::Range(int minInclusive, int maxExclusive) { return game_.Range(minInclusive, maxExclusive); }

float RandomSource::Range(float minInclusive, float maxInclusive) { return game_.Range(minInclusive, maxInclusive); }

}  // namespace tf
