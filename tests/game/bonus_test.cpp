// The end of a Classic or OneStage board: the clearing bonus for the blocks left,
// their removal, the emptied-board celebration, and what follows the board.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game_fixture.h"
#include "platform/core/trace.h"
#include "platform/store/store.h"
#include "scenario_harness.h"
#include "trace_log.h"

namespace tf::test {
namespace {


// What the board pays for 0, 1, ... 10 blocks left; the label counts down through the same values.
const int kBonus[] = {2000, 1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0};

// n lone blocks: along row 0, then one more at (0, 1).
std::vector<std::string> Singles(int n) {
    std::vector<std::string> rows(10, "..........");
    for (int x = 0; x < n && x < 10; ++x) rows[9][static_cast<std::size_t>(x)] = x % 2 ? '1' : '0';
    if (n > 10) rows[8][0] = '1';
    return rows;
}

TEST(Bonus, PaysLessForEveryBlockLeftAndNothingForTenOrMore) {
    for (int n = 0; n <= 11; ++n) {
        SCOPED_TRACE(std::to_string(n) + " left");
        GameFixture f;
        f.SetBoard(Singles(n));
        ASSERT_TRUE(f.main->CheckStageFinished());
        const int start = f.main->score;
        Recorder rec(f.engine);
        f.main->_finished = true;
        f.main->StartCoroutine("calculateBonusScore");
        f.Frames(400);
        const int pay = kBonus[n < 10 ? n : 10];
        std::vector<std::string> labels, want;
        for (auto& e : rec.All("text", "\"Bonus Score\"")) labels.push_back(e.detail);
        for (int k = 0; k <= std::min(n, 10); ++k) want.push_back("\"Bonus Score\" \"Bonus score : " + std::to_string(kBonus[k]) + "\"");
        EXPECT_EQ(labels, want);
        EXPECT_EQ(rec.Count("text", "\"Remain Block\" \"Remain block is " + std::to_string(n) + "\""), 1u);
        EXPECT_EQ(f.main->score - start, pay);
        EXPECT_EQ(rec.Count("text", "\"Score Fx\""), pay > 0 ? 1u : 0u) << "a pay-out number only for a bonus";
        if (pay > 0) {
            EXPECT_EQ(rec.Count("text", "\"Score Fx\" \"" + std::to_string(pay) + "\""), 1u);
        }
        EXPECT_EQ(rec.Count("sound", "\"Bubble pop\""), static_cast<std::size_t>(std::min(n, 10)));
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) EXPECT_EQ(f.main->BlockAt(x, y), nullptr) << "every block is removed";
        const std::string cleanup = "OpenAchievement:" + Main::ACHIEVEMENT_CLEANUP_ID;
        EXPECT_EQ(rec.Count("log", cleanup), n == 0 ? 1u : 0u);
        EXPECT_EQ(rec.Count("sound", "\"Clear audio\""), n == 0 ? 1u : 0u);
        EXPECT_EQ(f.main->_cleared, n == 0);
        EXPECT_EQ(rec.Count("routine-start", "\"OneStageGameFinished\""), 1u);
        EXPECT_FALSE(f.main->bonusScoreGo->activeSelf());
    }
}

TEST(Bonus, BlocksGoInScanOrderAndASurplusIsSweptOnePerFrameWithoutSound) {
    GameFixture f;
    f.SetBoard(Singles(11));
    Recorder rec(f.engine);
    f.main->_finished = true;
    f.main->StartCoroutine("calculateBonusScore");
    const long s = static_cast<long>(f.engine.frameCount());
    // Scan order: column 0 from row 0 up, then column 1, ...
    const Index order[] = {Index(0, 0), Index(0, 1), Index(1, 0), Index(2, 0), Index(3, 0), Index(4, 0),
                           Index(5, 0), Index(6, 0), Index(7, 0), Index(8, 0), Index(9, 0)};
    std::vector<long> gone(11, -1);
    for (int k = 0; k < 260; ++k) {
        f.Frames(1);
        for (std::size_t i = 0; i < 11; ++i)
            if (gone[i] < 0 && !f.main->BlockAt(order[i].row, order[i].col)) gone[i] = static_cast<long>(f.engine.frameCount()) - s;
    }
    // Each paid removal: bubble at 1.0 + 0.2 k s, block gone 0.1 s later.
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(gone[i], 66 + 12 * static_cast<long>(i)) << i;
    // After the tenth: a 0.5 s pause, then the surplus goes at the end of the frame (3.5 s),
    // its destruction landing with the next frame's.
    EXPECT_GE(gone[10], 210);
    EXPECT_LE(gone[10], 211);
    auto pops = rec.All("sound", "\"Bubble pop\"");
    ASSERT_EQ(pops.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(pops[i].frame - s, 60 + 12 * static_cast<long>(i)) << i;
}

// A Classic board with a yellow pair and three lone blocks, the score just below the
// target; popping the pair ends the board and the bonus lifts the score over the target.
struct ThreeLeft {
    GameFixture f{GameMode::Classic};
    std::unique_ptr<Recorder> rec;
    long s = -1;  // the frame the bonus starts
    explicit ThreeLeft(double frameSeconds) {
        std::vector<std::string> rows(10, "..........");
        rows[9] = "44012.....";
        f.SetBoard(rows);
        f.main->score = 900;
        f.main->stage_start_score = 0;
        rec = std::make_unique<Recorder>(f.engine);
        f.main->OnClick(0, 0);
        f.main->OnClick(0, 0);
        for (int i = 0; i < 200 && s < 0; ++i) {
            f.engine.Frame(frameSeconds);
            s = rec->FirstFrame("routine-start", "\"calculateBonusScore\"");
        }
    }
};

TEST(Bonus, TimelineOfAClassicBoardEndingWithThreeBlocks) {
    ThreeLeft t(1.0 / 60.0);
    ASSERT_GE(t.s, 0);
    Main& m = *t.f.main;
    GameObject* banner = m.resultImageGo->gameObject();
    const Vec3 rest = banner->position();
    struct Snap { bool panel; Vec3 banner; bool icon; bool block0; };
    std::vector<Snap> at;  // at[k]: after frame s + k
    at.push_back({m.bonusScoreGo->activeSelf(), banner->position(), m.stageClearGo->activeSelf(), m.BlockAt(0, 0) != nullptr});
    for (int k = 1; k <= 540; ++k) {
        t.f.Frames(1);
        at.push_back({m.bonusScoreGo->activeSelf(), banner->position(), m.stageClearGo->activeSelf(), m.BlockAt(0, 0) != nullptr});
    }
    EXPECT_FALSE(at[59].panel);
    EXPECT_TRUE(at[60].panel) << "panel at 1.0 s";
    EXPECT_EQ(t.rec->FirstFrame("text", "\"Remain Block\" \"Remain block is 3\"") - t.s, 60);
    auto pops = t.rec->All("sound", "\"Bubble pop\"");
    ASSERT_GE(pops.size(), 3u);
    std::vector<long> bonusPops;
    for (auto& p : pops)
        if (p.frame >= t.s) bonusPops.push_back(p.frame - t.s);
    EXPECT_EQ(bonusPops, (std::vector<long>{60, 72, 84})) << "bubbles at 1.0, 1.2, 1.4 s";
    EXPECT_TRUE(at[65].block0);
    EXPECT_FALSE(at[66].block0) << "destroyed 0.1 s after its bubble";
    EXPECT_EQ(t.rec->FirstFrame("text", "\"Score Fx\" \"1820\"") - t.s, 156) << "pay-out at 2.6 s";
    long cleared = t.rec->FirstFrame("routine-start", "\"routineForStageClear\"");
    ASSERT_NE(cleared, -1) << "the bonus lifted the score over the target";
    EXPECT_GT(cleared - t.s, 156 + 36);
    EXPECT_TRUE(at[245].panel);
    EXPECT_FALSE(at[246].panel) << "panel hidden at 4.1 s";
    EXPECT_EQ(t.rec->FirstFrame("sound", "\"fanfare win\"") - t.s, 276) << "banner out at 4.6 s";
    EXPECT_EQ(t.rec->Count("sound", "\"casual lose\""), 0u);
    EXPECT_EQ(at[275].banner, rest);
    EXPECT_NE(at[290].banner, rest);
    EXPECT_EQ(at[400].banner, Vec3(0, 200, 0));
    EXPECT_EQ(at[406].banner, Vec3(0, 200, 0));
    EXPECT_NE(at[415].banner, Vec3(0, 200, 0)) << "back from 6.8 s";
    EXPECT_EQ(at[480].banner, rest);
    EXPECT_TRUE(at[479].icon);
    EXPECT_FALSE(at[500].icon) << "icon removed from 8.0 s";
    EXPECT_EQ(t.rec->FirstFrame("store-set", "\"classic_lastStage\" 2") - t.s, 510) << "next stage at 8.5 s";
    EXPECT_EQ(t.rec->FirstFrame("routine-start", "\"routineNextStage\"") - t.s, 510);
    EXPECT_EQ(m.currentStage, 2);
    EXPECT_EQ(t.rec->Count("routine-start", "\"calculateBonusScore\""), 1u);
}

TEST(Bonus, ABonusThatLiftsTheScoreOverTheTargetClearsTheStageAtTenFramesASecond) {
    // Stage 2 (target 3000) with 1160 points: the pair (20) and the bonus for three
    // blocks (1820) reach the target exactly, and only with the very last point the
    // counter counts in. At 10 frames a second that is well after 4.6 s, so the
    // closing step must wait for the counter before it decides the stage.
    struct Case { double frameSeconds; } cases[] = {{0.1}, {1.0 / 60.0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.frameSeconds);
        GameFixture f(GameMode::Classic);
        std::vector<std::string> rows(10, "..........");
        rows[9] = "44012.....";
        f.SetBoard(rows);
        f.main->score = 1160;
        f.main->stage_start_score = 1160;
        f.main->currentStage = 2;
        f.main->targetScore = Main::getTargetScore(2);
        f.main->BoardReplaced();
        Recorder rec(f.engine);
        f.main->OnClick(0, 0);
        f.main->OnClick(0, 0);
        long fanfareFrame = -1;
        int pendingAtFanfare = -1, scoreAtFanfare = -1;
        for (int k = 0; k < 2000 && fanfareFrame < 0; ++k) {
            f.engine.Frame(c.frameSeconds);
            if (rec.Count("sound", "\"fanfare win\"") > 0) {
                fanfareFrame = k;
                pendingAtFanfare = f.main->_increaseScore;
                scoreAtFanfare = f.main->score;
            }
        }
        ASSERT_NE(fanfareFrame, -1) << "the stage was not cleared";
        EXPECT_EQ(rec.Count("sound", "\"casual lose\""), 0u);
        EXPECT_EQ(pendingAtFanfare, 0) << "the stage was decided with points still pending";
        EXPECT_EQ(scoreAtFanfare, 3000);
        for (int k = 0; k < 2000 && rec.FirstFrame("routine-start", "\"routineNextStage\"") < 0; ++k) f.engine.Frame(c.frameSeconds);
        EXPECT_EQ(f.main->currentStage, 3);
    }
}

TEST(Bonus, TheClosingStepReportsStagePointsInClassicAndTheWholeScoreInOneStage) {
    // The pair pays 20 and the bonus for three blocks 1820.
    struct Case { GameMode mode; int score; int stageStart; bool semipro, pro, master; } cases[] = {
        {GameMode::Classic, 5500, 5000, true, false, false},   // 7340 in all, 2340 on this board
        {GameMode::OneStage, 3000, 3000, true, true, false},   // 4840
        {GameMode::Classic, 1000, 0, true, false, false},      // 2840
    };
    for (auto& c : cases) {
        GameFixture f(c.mode);
        std::vector<std::string> rows(10, "..........");
        rows[9] = "44012.....";
        f.SetBoard(rows);
        f.main->score = c.score;
        f.main->stage_start_score = c.stageStart;
        Recorder rec(f.engine);
        f.main->OnClick(0, 0);
        f.main->OnClick(0, 0);
        f.Frames(500);
        SCOPED_TRACE(f.main->score);
        EXPECT_EQ(rec.Count("log", "OpenAchievement:" + Main::ACHIEVEMENT_SEMIPRO_ID), c.semipro ? 1u : 0u);
        EXPECT_EQ(rec.Count("log", "OpenAchievement:" + Main::ACHIEVEMENT_PRO_ID), c.pro ? 1u : 0u);
        EXPECT_EQ(rec.Count("log", "OpenAchievement:" + Main::ACHIEVEMENT_MASTER_ID), c.master ? 1u : 0u);
    }
}

TEST(Bonus, AnEmptiedBoardIsCelebratedAndPaysTheWholeBonus) {
    std::string rows;
    for (int r = 0; r < 10; ++r) rows += "2222222222\n";
    RunResult t = RunTrace("mode OneStage\nboard\n" + rows + "scene 1\nwait 2\ntap 5 5\ntap 5 5\nwait 14\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("sound", "\"Bubble pop\""), 100u) << "no block is left for the bonus to remove";
    EXPECT_EQ(t.Count("text", "\"Remain Block\" \"Remain block is 0\""), 1u);
    EXPECT_EQ(t.Count("text", "\"Bonus Score\" \"Bonus score : 2000\""), 1u);
    EXPECT_EQ(t.Count("text", "\"Score Fx\" \"2000\""), 1u);
    EXPECT_EQ(t.Count("sound", "\"Clear audio\""), 1u);
    EXPECT_EQ(t.Count("log", "OpenAchievement:" + Main::ACHIEVEMENT_CLEANUP_ID), 1u);
    long start = t.First("routine-start", "\"calculateBonusScore\"").frame;
    EXPECT_EQ(t.First("sound", "\"Clear audio\"").frame - start, 60) << "at 1.0 s, straight after the panel";
    EXPECT_EQ(t.State("score"), "52000");
    EXPECT_EQ(t.State("cleared"), "True");
    EXPECT_EQ(t.Count("routine-start", "\"calculateBonusScore\""), 1u);
}

TEST(Bonus, StartsOnceAndOnlyAfterAPop) {
    // A laid board with no group never starts the bonus by itself.
    RunResult idle = RunTrace("mode OneStage\nboard\n" + Checkerboard() + "scene 1\nwait 5\n");
    ASSERT_EQ(idle.exitCode, 0) << idle.errors;
    EXPECT_EQ(idle.Count("routine-start", "\"calculateBonusScore\""), 0u);
    // Two pairs at the top: the first pop leaves a group, the second ends the board; taps after it change nothing.
    std::string rows = Checkerboard();
    rows[0] = rows[1] = '4';            // (0, 9), (1, 9)
    rows[1 * 11 + 9] = rows[9] = '4';  // (9, 8), (9, 9)
    RunResult t = RunTrace("mode OneStage\nboard\n" + rows + "scene 1\nwait 2\ntap 0 9\ntap 0 9\nwait 1\ndump state\n"
                       "tap 9 8\ntap 9 8\nwait 1\ntap 3 3\ntap 3 3\nwait 6\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.State("finished", 0), "False");
    ASSERT_EQ(t.Count("routine-start", "\"calculateBonusScore\""), 1u);
    EXPECT_GT(t.First("routine-start", "\"calculateBonusScore\"").frame, t.All("sound", "\"Bubble click\"")[1].frame);
    EXPECT_EQ(t.Count("sound", "\"Bubble click\""), 2u);
    EXPECT_EQ(t.Count("routine-start", "\"OneStageGameFinished\""), 1u);
}

}  // namespace
}  // namespace tf::test
