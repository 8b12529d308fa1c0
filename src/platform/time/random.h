// One seeded random source for the game. Draws are reproducible under a seed on
// every platform (our own generator and mappings, no library distributions).
// A test can queue the integers that the next integer draws return.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

namespace tf {

class RandomSource {
public:
    void Seed(std::uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); a queued value is returned
    // first (clamped into the range). maxExclusive <= minInclusive gives minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive]; not affected by the queue.
    float Range(float minInclusive, float maxInclusive);
    void QueueInts(const std::vector<int>& values);
    void ClearQueue() { queue_.clear(); }
    std::size_t queued() const { return queue_.size(); }
    std::uint32_t NextBits();
    // Draws for looks only (a particle burst's spread): a stream of its own, seeded
    // with the game's, so the same seed gives the same picture and what is on
    // screen never shifts the game's own draws.
    std::uint32_t LookBits();
    // Each Range draw becomes a "random" trace event (off unless asked for: a board
    // draws a hundred times).
    void SetTraced(bool traced) { traced_ = traced; }
    // Everything the next draws depend on: both streams and the queue. A game kept
    // for replay starts from the state its own start left, so it plays again
    // whatever was drawn before it (the title's draws, earlier games of a run).
    struct State {
        std::uint64_t game[2] = {};   // state, increment
        std::uint64_t looks[2] = {};
        std::vector<int> queue;
    };
    State state() const;
    void SetState(const State& s);

private:
    struct Pcg {
        std::uint64_t state = 0x853c49e6748fea9bULL;
        std::uint64_t inc = 0xda3e39cb94b95bdbULL;
        void Seed(std::uint64_t seed, std::uint64_t stream);
        std::uint32_t Next();
    };
    Pcg game_;
    Pcg looks_{0x5851f42d4c957f2dULL, 0x14057b7ef767814fULL};
    std::deque<int> queue_;
    bool traced_ = false;
};

// Random::Range, the current engine's generator as game code reaches it, is
// declared with the engine (engine.h).

}  // namespace tf
