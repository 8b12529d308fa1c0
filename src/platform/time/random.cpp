// PCG32 generator with plain multiply-shift mappings, identical everywhere.
#include "platform/time/random.h"

#include <algorithm>

#include "platform/core/trace.h"

namespace tf {

// The increment is forced odd, which the generator needs for its full period. The order matters:
// the step from zero state mixes in the increment, and the last step mixes in the seed before the
// first draw.
void RandomSource::Pcg::Seed(std::uint64_t seed, std::uint64_t stream) {
    state = 0;
    inc = (stream << 1u) | 1u;
    Next();
    state += 0x853c49e6748fea9bULL + seed;
    Next();
}

std::uint32_t RandomSource::Pcg::Next() {
    std::uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift in range: with rot 0 it shifts by 0 instead of 32, which would
    // be undefined for 32 bits.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

void RandomSource::Seed(std::uint64_t seed) {
    game_.Seed(seed, seed);
    looks_.Seed(seed, ~seed);  // another stream of the same seed
}

RandomSource::State RandomSource::state() const {
    State s;
    s.game[0] = game_.state;
    s.game[1] = game_.inc;
    s.looks[0] = looks_.state;
    s.looks[1] = looks_.inc;
    s.queue.assign(queue_.begin(), queue_.end());
    return s;
}

void RandomSource::SetState(const State& s) {
    game_.state = s.game[0];
    game_.inc = s.game[1] | 1u;  // an increment is always odd
    looks_.state = s.looks[0];
    looks_.inc = s.looks[1] | 1u;
    queue_.assign(s.queue.begin(), s.queue.end());
}

std::uint32_t RandomSource::NextBits() { return game_.Next(); }
std::uint32_t RandomSource::LookBits() { return looks_.Next(); }

// An empty range takes neither a queued value nor a draw, and a queued value leaves the stream
// where it was.
int RandomSource::Range(int minInclusive, int maxExclusive) {
    int v = minInclusive;
    bool queued = false;
    if (maxExclusive <= minInclusive) {
        v = minInclusive;
    } else if (!queue_.empty()) {
        // A queued 9 for the range 0 to 6 comes out as 5.
        v = std::clamp(queue_.front(), minInclusive, maxExclusive - 1);
        queue_.pop_front();
        queued = true;
    } else {
        auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        // Scales the draw by its high bits: with a span of 6, 0x80000000 gives 3 and the greatest
        // draw gives 5, so the maximum is never reached.
        v = minInclusive + static_cast<int>((static_cast<std::uint64_t>(NextBits()) * span) >> 32);
    }
    if (traced_)
        trace::Emit("random", "int min=" + std::to_string(minInclusive) + " max=" + std::to_string(maxExclusive) +
                                  " value=" + std::to_string(v) + (queued ? " queued" : ""));
    return v;
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    // Dividing by the greatest 32-bit value lets unit reach exactly 1, so maxInclusive can come
    // out. One draw is used even when both bounds are equal.
    double unit = static_cast<double>(NextBits()) / 4294967295.0;
    auto v = static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * unit);
    if (traced_)
        trace::Emit("random", "float min=" + trace::Num(minInclusive) + " max=" + trace::Num(maxInclusive) +
                                  " value=" + trace::Num(v));
    return v;
}

void RandomSource::QueueInts(const std::vector<int>& values) {
    queue_.insert(queue_.end(), values.begin(), values.end());
}

}  // namespace tf
