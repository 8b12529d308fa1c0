// Classic stages: the moment a target is reached, the stage-clear icon, and the
// run moving from stage to stage with its score carried over.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "game_fixture.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {

std::vector<std::string> NoGroups() {
    std::vector<std::string> rows;
    std::istringstream in(Checkerboard());
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
}

// The checkerboard with a yellow pair in the top-left corner: one pop of 20 points
// ends the board.
std::string PairOnTop() {
    std::string rows = Checkerboard();
    rows[0] = rows[1] = '4';
    return rows;
}

// One yellow group of 95 blocks (45125 points) and five blocks that close up into
// 0 1 0 1 0 on the bottom row: a bonus of 1500.
std::string BigGroupWithBonus() {
    std::string rows;
    for (int r = 0; r < 9; ++r) rows += std::string(10, '4') + "\n";
    return rows + "0414041404\n";
}

std::string Pop(int x, int y) {
    std::string tap = "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return tap + tap;
}

TEST(Stage, TargetIsReachedAtExactlyItsScore) {
    struct Case { int score, target; bool cleared; } cases[] = {
        {999, 1000, false}, {1000, 1000, true}, {1001, 1000, true}, {2999, 3000, false}, {3000, 3000, true},
    };
    GameFixture f(GameMode::Classic);
    f.SetBoard(NoGroups());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " of " + std::to_string(c.target));
        f.main->StopCoroutine("routineForStageClear");
        f.main->stageCleared = false;
        f.main->score = c.score;
        f.main->targetScore = c.target;
        f.main->checkStageCleared();
        EXPECT_EQ(f.main->stageCleared, c.cleared);
        EXPECT_EQ(f.main->IsRunning("routineForStageClear"), c.cleared);
    }
}

TEST(Stage, CounterClearsTheStageInTheFrameTheScoreMeetsTheTarget) {
    GameFixture f(GameMode::Classic);
    f.SetBoard(NoGroups());
    ASSERT_EQ(f.main->targetScore, 1000);
    ASSERT_FALSE(f.main->stageCleared);
    // 990 counted, 10 still pending: the last steps land exactly on 1000.
    f.main->score = 990;
    f.main->IncreaseScore(10);
    for (int i = 0; i < 30; ++i) {
        f.Frames(1);
        EXPECT_EQ(f.main->stageCleared, f.main->score >= 1000) << "score " << f.main->score;
    }
    EXPECT_EQ(f.main->score, 1000);
    EXPECT_TRUE(f.main->stageCleared);
    EXPECT_FALSE(f.main->_finished) << "reaching the target does not end the board";
}

TEST(Stage, IconPopsUpInTheMiddleAndParksInTheCorner) {
    GameFixture f(GameMode::Classic);
    f.SetBoard(NoGroups());
    GameObject* icon = f.main->stageClearGo;
    ASSERT_FALSE(icon->activeSelf());
    f.main->score = 1000;
    f.main->checkStageCleared();
    EXPECT_TRUE(icon->activeSelf());
    f.Frames(40);  // grown to twice its size in the middle after 0.5 s
    EXPECT_EQ(icon->position(), Vec3(0, 200, 0));
    EXPECT_EQ(icon->localScale(), Vec3(2, 2, 2));
    f.Frames(60);  // 1 s in, it moves for 0.5 s
    EXPECT_EQ(icon->position(), Vec3(-224, 386, 0));
    EXPECT_EQ(icon->localScale(), Vec3(0.8f, 0.8f, 0.8f));
    f.Frames(120);
    EXPECT_TRUE(icon->activeSelf()) << "it stays until it is removed";
    f.main->removeStageClearIcon();
    f.Frames(17);
    EXPECT_TRUE(icon->activeSelf()) << "still shrinking";
    f.Frames(3);
    EXPECT_FALSE(icon->activeSelf());
}

// Stage 1's target met by the first of two groups: the board stays in play until
// its last group is gone, then the stage is won.
TEST(Stage, ReachingTheTargetKeepsTheBoardInPlay) {
    // 15 yellow blocks across the top two rows, a yellow pair standing at the right.
    std::string rows = "4444444404\n4444444034\n";
    for (int r = 2; r < 10; ++r) rows += NoGroups()[static_cast<std::size_t>(r)] + "\n";
    RunResult t = RunTrace("mode Classic\nboard\n" + rows + "scene 1\nwait 6\n" + Pop(0, 9) + "wait 3\ndump state\n" + Pop(9, 9) +
                       "wait 14\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.State("score", 0), "1125");
    EXPECT_EQ(t.State("stageCleared", 0), "True");
    EXPECT_EQ(t.State("finished", 0), "False");
    EXPECT_EQ(t.Count("routine-start", "\"routineForStageClear\""), 1u);
    EXPECT_EQ(t.Count("sound", "\"stageclear_1\""), 1u);
    // The icon came up as the counter went past 1000.
    const TraceLine icon = t.First("routine-start", "\"routineForStageClear\"");
    long passed = -1;
    for (const TraceLine& l : t.All("text", "\"Score Number\""))
        if (passed < 0 && std::stoi(l.detail.substr(l.detail.rfind(' ') + 2)) >= 1000) passed = l.frame;
    EXPECT_EQ(icon.frame, passed);
    // The second pop ends the board and wins the stage.
    EXPECT_EQ(t.Count("sound", "\"fanfare win\""), 1u);
    EXPECT_EQ(t.Count("sound", "\"casual lose\""), 0u);
    EXPECT_EQ(t.Last("store-set", "\"classic_lastStage\"").detail, "\"classic_lastStage\" 2");
    EXPECT_EQ(t.Last("store-set", "\"classic_lastScore\"").detail, "\"classic_lastScore\" 1145");
}

TEST(Stage, RestartTakesTheParkedIconAwayAndBeginsAtStageOne) {
    std::string rows = "4444444404\n4444444034\n";
    for (int r = 2; r < 10; ++r) rows += NoGroups()[static_cast<std::size_t>(r)] + "\n";
    RunResult t = RunTrace("mode Classic\nboard\n" + rows + "scene 1\nwait 6\n" + Pop(0, 9) +
                       "wait 3\ndump object Stage Clear Icon\nclick Pause Button\nwait 0.5\nclick Restart Button\nframes 16\n"
                       "dump object Stage Clear Icon\nframes 2\ndump object Stage Clear Icon\ndump state\n");
    // The click lands early in its frame, whose tween step is the shrink's first.
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto icon = t.All("object", "\"Stage Clear Icon\"");
    ASSERT_EQ(icon.size(), 3u);
    EXPECT_EQ(icon[0].detail.find("hidden"), std::string::npos) << "parked in the corner before the restart";
    EXPECT_EQ(icon[1].detail.find("hidden"), std::string::npos) << "shrinking for 0.3 s";
    EXPECT_LT(Field(icon[1].detail, "scale"), 0.8);
    EXPECT_NE(icon[2].detail.find("hidden"), std::string::npos);
    EXPECT_EQ(t.State("stage"), "1");
    EXPECT_EQ(t.State("target"), "1000");
    EXPECT_EQ(t.State("score"), "0");
    EXPECT_EQ(t.State("stageCleared"), "False");
}

// 46625 after stage 1 already meets the targets of stages 2 and 3: each is cleared
// when its lay-in ends and won as soon as its board ends.
TEST(Stage, CarriedOverScoreClearsTheNextStagesAtTheEndOfTheirLayIn) {
    RunResult t = RunTrace("mode Classic\nboard\n" + BigGroupWithBonus() + "board\n" + PairOnTop() + "board\n" + PairOnTop() +
                       "scene 1\nwait 6\n" + Pop(5, 5) + "wait 24\ndump state\ndump object Stage Clear Icon\n" + Pop(0, 9) +
                       "wait 22\ndump state\n" + Pop(0, 9) + "wait 22\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto laid = t.All("board", "laid 100 blocks");
    ASSERT_EQ(laid.size(), 4u);
    auto icons = t.All("routine-start", "\"routineForStageClear\"");
    ASSERT_EQ(icons.size(), 4u);
    // Stages 2, 3 and 4: cleared in the frame their lay-in hands the board over.
    for (std::size_t s = 1; s < 4; ++s) EXPECT_EQ(icons[s].frame, laid[s].frame + 70) << "stage " << s + 1;

    // Stage 2 before its only pop: target met, icon parked, board still in play.
    EXPECT_EQ(t.State("stage", 0), "2");
    EXPECT_EQ(t.State("score", 0), "46625");
    EXPECT_EQ(t.State("target", 0), "3000");
    EXPECT_EQ(t.State("stageCleared", 0), "True");
    EXPECT_EQ(t.State("finished", 0), "False");
    const std::string icon = t.First("object", "\"Stage Clear Icon\"").detail;
    EXPECT_EQ(Field(icon, "x"), -224);
    EXPECT_EQ(Field(icon, "y"), 386);

    EXPECT_EQ(t.State("stage", 1), "3");
    EXPECT_EQ(t.State("target", 1), "5000");
    EXPECT_EQ(t.State("stage", 2), "4");
    EXPECT_EQ(t.State("target", 2), "7000");
    EXPECT_EQ(t.State("score", 2), "46665");
    EXPECT_EQ(t.Count("sound", "\"fanfare win\""), 3u);
    EXPECT_EQ(t.Count("sound", "\"casual lose\""), 0u);

    // Each stage's labels and intro.
    for (auto [stage, target] : {std::pair{"2", "3000"}, {"3", "5000"}, {"4", "7000"}}) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(t.Count("text", std::string("\"Stage Number\" \"") + stage + "\""), 1u);
        EXPECT_EQ(t.Count("text", std::string("\"Mode Number\" \"") + target + "\""), 1u);
        EXPECT_EQ(t.Count("text", std::string("\"Line1\" \"Stage : ") + stage + "\""), 1u);
        EXPECT_EQ(t.Count("text", std::string("\"Line3\" \"") + target + "\""), 1u);
    }
    const std::vector<std::pair<const char*, const char*>> saved = {{"2", "46625"}, {"3", "46645"}, {"4", "46665"}};
    auto stages = t.All("store-set", "\"classic_lastStage\"");
    auto scores = t.All("store-set", "\"classic_lastScore\"");
    ASSERT_EQ(stages.size(), saved.size());
    ASSERT_EQ(scores.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(stages[i].detail, std::string("\"classic_lastStage\" ") + saved[i].first);
        EXPECT_EQ(scores[i].detail, std::string("\"classic_lastScore\" ") + saved[i].second);
    }
}

TEST(Stage, NextStageEmptiesTheBoardAndLaysInHalfASecondLater) {
    RunResult t = RunTrace("mode Classic\nboard\n" + BigGroupWithBonus() + "scene 1\nwait 6\n" + Pop(5, 5) + "wait 24\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const TraceLine next = t.First("routine-start", "\"routineNextStage\"");
    ASSERT_NE(next.frame, -1);
    // Saved in the same frame, before the routine starts.
    EXPECT_EQ(t.First("store-set", "\"classic_lastStage\"").frame, next.frame);
    auto lays = t.All("routine-start", "\"routineForLayAllBlocks\"");
    ASSERT_EQ(lays.size(), 2u);
    EXPECT_NEAR(lays[1].time - next.time, 0.5, 1e-3);
    EXPECT_EQ(t.First("text", "\"Stage Number\" \"2\"").frame, next.frame);
    EXPECT_EQ(t.First("text", "\"Mode Number\" \"3000\"").frame, next.frame);
}

}  // namespace
}  // namespace tf::test
