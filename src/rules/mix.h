// splitmix64's step and finaliser: neighbouring inputs give unrelated outputs, the
// same on every platform and library. The searches' random numbers, the search
// board's cell keys and the daily board's seed all come from it.
#pragma once
#include <cstdint>

namespace tf {

inline std::uint64_t SplitMix64(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace tf
