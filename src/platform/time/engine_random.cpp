// The Unity-style statics of the game's random source: the current engine's generator.
#include "platform/engine.h"
#include "platform/time/random.h"

namespace tf {

namespace Random {
int Range(int minInclusive, int maxExclusive) { return Engine::Current().random().Range(minInclusive, maxExclusive); }
float Range(float minInclusive, float maxInclusive) { return Engine::Current().random().Range(minInclusive, maxInclusive); }
}  // namespace Random

}  // namespace tf
