// Draws: the game's random generator (PCG32) and its mappings to integers and floats,
// with a queue of integers that the next integer draws return first (a test's or the
// daily board's colours). Pure: the engine's random source wraps this very core, so
// the session model, a replay checker and the running game draw the same numbers
// from the same state.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace tf {

class Draws {
public:
    // Everything the next draws depend on.
    struct State {
        std::uint64_t state = 0x853c49e6748fea9bULL;
        std::uint64_t inc = 0xda3e39cb94b95bdbULL;  // always odd
        std::vector<int> queue;
        friend bool operator==(const State&, const State&) = default;
    };

    Draws() = default;
    explicit Draws(const State& s) { SetState(s); }
    void Seed(std::uint64_t seed, std::uint64_t stream);
    State state() const;
    void SetState(const State& s);

    std::uint32_t Next();
    // Uniform integer in [lo, hiExclusive); a queued value comes first, clamped into
    // the range. hiExclusive <= lo gives lo.
    int Range(int lo, int hiExclusive);
    // Uniform float in [lo, hi]; the queue does not apply.
    float Range(float lo, float hi);
    void Queue(const std::vector<int>& values) { queue_.insert(queue_.end(), values.begin(), values.end()); }
    void ClearQueue() { queue_.clear(); }
    std::size_t queued() const { return queue_.size(); }

    // Told of every Range draw, for a trace.
    struct Note {
        bool integer = true;
        double lo = 0, hi = 0, value = 0;  // an integer draw's bounds are its [lo, hiExclusive)
        bool queued = false;
    };
    std::function<void(const Note&)> observer;

private:
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
    std::uint64_t inc_ = 0xda3e39cb94b95bdbULL;
    std::deque<int> queue_;
};

}  // namespace tf
