// PCG32 with plain multiply-shift mappings: the same numbers on every platform.
#include "rules/draws.h"

#include <algorithm>

namespace tf {

// Produces repeatable draws from a 64-bit state, with queued integers taking the place of
// generated ones. A generated value costs one Next; a queued value or an empty integer range costs
// none, so the sequence stays put. Both Range functions report their result to the observer if one
// is set. Seeding leaves the queue as it was.
void Draws::Seed(std::uint64_t seed, std::uint64_t stream) {
    state_ = 0;
    inc_ = (stream << 1u) | 1u;
    Next();
    state_ += 0x853c49e6748fea9bULL + seed;
    Next();
}

Draws::State Draws::state() const {
    State s;
    s.state = state_;
    s.inc = inc_;
    s.queue.assign(queue_.begin(), queue_.end());
    return s;
}

void Draws::SetState(const State& s) {
    state_ = s.state;
    // Keeps the increment odd, as the generator's full period requires.
    inc_ = s.inc | 1u;
    queue_.assign(s.queue.begin(), s.queue.end());
}

std::uint32_t Draws::Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when `rot` is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Draws::Range(int lo, int hiExclusive) {
    int v = lo;
    bool queued = false;
    if (hiExclusive <= lo) {
        v = lo;
    } else if (!queue_.empty()) {
        // Out-of-range queued values are pulled in: 9 for a range of 0 to 5 gives 4.
        v = std::clamp(queue_.front(), lo, hiExclusive - 1);
        queue_.pop_front();
        queued = true;
    } else {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hiExclusive) - lo);
        // The high half of the product picks the value: 2147483648 * 5 >> 32 is 2.
        v = lo + static_cast<int>((static_cast<std::uint64_t>(Next()) * span) >> 32);
    }
    if (observer) observer({true, static_cast<double>(lo), static_cast<double>(hiExclusive), static_cast<double>(v), queued});
    return v;
}

float Draws::Range(float lo, float hi) {
    // Dividing by the largest draw makes 1 reachable, so `hi` is included.
    const double unit = static_cast<double>(Next()) / 4294967295.0;
    const auto v = static_cast<float>(lo + (static_cast<double>(hi) - lo) * unit);
    if (observer) observer({false, lo, hi, v, false});
    return v;
}

}  // namespace tf
