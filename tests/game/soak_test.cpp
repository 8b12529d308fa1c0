// Long self-played sessions in every mode: boards end, games end and restart,
// Classic moves through stages; nothing may warn, leak or crash on the way.
#include <gtest/gtest.h>

#include "scenario_harness.h"

namespace tf::test {
namespace {

TEST(Soak, EveryModePlaysGameAfterGameByItself) {
    struct Case { const char* mode; std::size_t minGames; } cases[] = {
        {"Classic", 1}, {"Timed", 2}, {"Move", 2}, {"OneStage", 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.mode);
        RunResult t = RunTrace(std::string("seed 9\nmode ") + c.mode + "\nscene 1\nautoplay 600\ndump state\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_GE(t.Count("popup-show", "\"Game Over Popup\""), c.minGames);
        EXPECT_EQ(t.Count("warn"), 0u) << t.First("warn").detail;
        EXPECT_GE(t.Count("routine-start", "\"routineForLayAllBlocks\""), c.minGames + 1) << "restarts lay new boards";
    }
}

TEST(Soak, AClassicRunMovesThroughStages) {
    RunResult t = RunTrace("seed 4\nmode Classic\nscene 1\nautoplay 200\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_GE(t.Count("store-set", "\"classic_lastStage\""), 1u) << "the self-player clears at least stage 1";
    EXPECT_GE(t.Count("routine-start", "\"routineNextStage\""), 1u);
}

TEST(Soak, TheTitleHandsOverToTheGameAndBack) {
    // Title → Play → the game scene, then Menu from the pause popup → the title.
    RunResult t = RunTrace("seed 2\nscene 0\nautoplay 3\nwait 6\nclick Pause Button\nwait 0.5\nclick Home Button\n"
                       "wait 2\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("scene", "1"), 1u);
    EXPECT_EQ(t.Last("scene").detail, "0");
    EXPECT_EQ(t.State("scene"), "0");
}

}  // namespace
}  // namespace tf::test
