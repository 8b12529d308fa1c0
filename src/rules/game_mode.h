// The four play modes and their names on command lines and in scenarios. Pure rules:
// standard library only, so the solver, the benchmarks and a server can use it.
#pragma once
#include <cstdint>

namespace tf {

enum class GameMode : std::int32_t { Classic = 1, Timed = 2, Move = 3, OneStage = 4 };

const char* ModeName(GameMode mode);  // "Classic", "Timed", "Move", "OneStage"
bool ParseMode(const char* text, GameMode& mode);

}  // namespace tf
