// Scoring: the one place the game's points are defined. The pop, the flying numbers'
// labels, the session model, the solver (and through it the hint and the daily par)
// all read these, so the rule cannot drift apart between them.
//
// The block popped in place i of a group's pop order (from 0) is worth
// BlockPoints(i); a group of n is worth the sum of its blocks (5 n², 20 for two).
// A board that ends with n blocks left pays ClearingBonus(n) (2000 − 20 n², never
// below 0): the bonus after removing k blocks one by one is ClearingBonus(k).
#pragma once
#include <cstdint>

namespace tf {

std::int32_t BlockPoints(std::int32_t placeInPopOrder);
// 0 for fewer than one block; sums BlockPoints over the group's places.
std::int32_t GroupPoints(std::int32_t blocks);
std::int32_t ClearingBonus(std::int32_t blocksLeft);
// A Classic stage's target for the run's total: 1000, then 3000, 5000, 7000, then
// 3000 a stage more from 10000 at stage 5. Stages beyond what 32 bits can hold
// have the largest target.
std::int32_t StageTarget(std::int32_t stage);

inline constexpr std::int32_t kTimedGameSeconds = 60;
inline constexpr std::int32_t kMoveGamePops = 40;

}  // namespace tf
