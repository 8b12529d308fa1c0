// The game's calls to the games service and its interstitial cadence, against a
// scripted games service and scripted advert SDKs: which reports, in which
// order, and what is skipped when the player is not signed in.
#include <gtest/gtest.h>

#include <sstream>

#include "game/game_fixture.h"
#include "game/scenario_harness.h"
#include "game/trace_log.h"
#include "services/ad_manager.h"
#include "services/fake_sdks.h"

namespace tf::test {
namespace {

using Calls = std::vector<std::string>;

// A game scene whose games service is the scripted one.
struct Played {
    // The order of these members matters: games is built from the queue inside f and from log, so
    // both must be declared before it.
    GameFixture f;
    CallLog log;
    FakeGames games{f.online->queue(), log};
    // The scripted service goes in once the fixture is built, so log holds nothing from the
    // fixture's own construction.
    explicit Played(GameMode mode) : f(mode) { f.engine.services.games = &games; }
    // Sign-in questions are logged too; filtering them out lets a test compare the reports alone,
    // still in the order they were made.
    Calls Reports() const { return log.Only({"games.ReportScore", "games.ReportProgress"}); }
};

// Builds the line the scripted service logs for an achievement reported at 100. Tests compare
// whole strings, so it must match that format exactly.
std::string Progress(const std::string& id) { return "games.ReportProgress " + id + " 100"; }

// A final line break adds no extra row, while a blank line in the middle stays as an empty one.
std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string r; std::getline(in, r);) rows.push_back(r);
    return rows;
}

TEST(GameServices, ScoreChecksReportInOrderFromTheLargestThreshold) {
    // Passing a high threshold also reports the lower ones, so 5000 points give master, pro and
    // semipro, in that order and after megashot. The server's list of earned achievements runs the
    // other way, lowest first.
    struct Case { int blocks, score; Calls want; } cases[] = {
        {19, 0, {}},
        {20, 0, {Progress(Main::ACHIEVEMENT_MEGASHOT_ID)}},
        {0, 1999, {}},
        {0, 2000, {Progress(Main::ACHIEVEMENT_SEMIPRO_ID)}},
        {0, 3500, {Progress(Main::ACHIEVEMENT_PRO_ID), Progress(Main::ACHIEVEMENT_SEMIPRO_ID)}},
        {25, 5000,
         {Progress(Main::ACHIEVEMENT_MEGASHOT_ID), Progress(Main::ACHIEVEMENT_MASTER_ID), Progress(Main::ACHIEVEMENT_PRO_ID),
          Progress(Main::ACHIEVEMENT_SEMIPRO_ID)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.blocks) + " blocks, " + std::to_string(c.score) + " points");
        Played p(GameMode::OneStage);
        p.f.main->CheckAchievement(c.blocks, c.score);
        EXPECT_EQ(p.Reports(), c.want);
    }
}

TEST(GameServices, AGroupOfTwentyPoppedReportsMegashotAndNineteenDoesNot) {
    for (int group : {19, 20}) {
        SCOPED_TRACE(group);
        Played p(GameMode::OneStage);
        // The group is split into tens and a remainder: 19 becomes 1 and 9, 20 becomes 2 and 0.
        p.f.SetBoard(Rows(TopYellow(group / 10, group % 10)));
        // The first click selects the group and the second pops it.
        p.f.main->OnClick(0, 9);
        p.f.main->OnClick(0, 9);
        p.f.Frames(120);
        EXPECT_EQ(p.log.Count(Progress(Main::ACHIEVEMENT_MEGASHOT_ID)), group >= 20 ? 1u : 0u);
    }
}

// One pair popped ends the board: the pair pays 20 and the bonus for three blocks 1820.
void PlayOutOneBoard(Played& p, int scoreBefore, int stageStart) {
    // The last string is row 0 of the board, so the clicks on (0, 0) hit the pair of 4s. The 0, 1
    // and 2 left over all differ, so no group remains and the board ends.
    std::vector<std::string> rows(10, "..........");
    rows[9] = "44012.....";
    p.f.SetBoard(rows);
    p.f.main->score = scoreBefore;
    p.f.main->stage_start_score = stageStart;
    p.f.main->BoardReplaced();
    p.f.main->OnClick(0, 0);
    p.f.main->OnClick(0, 0);
    // The long wait lets the pop, the bonus and the end of the board play out before the caller
    // reads the score and the reports.
    p.f.Frames(900);
}

TEST(GameServices, AOneStageGameReportsItsWholeScoreThenSubmitsIt) {
    struct Case { int finalScore; Calls achievements; } cases[] = {
        {3500, {Progress(Main::ACHIEVEMENT_PRO_ID), Progress(Main::ACHIEVEMENT_SEMIPRO_ID)}},
        {5000, {Progress(Main::ACHIEVEMENT_MASTER_ID), Progress(Main::ACHIEVEMENT_PRO_ID), Progress(Main::ACHIEVEMENT_SEMIPRO_ID)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finalScore);
        Played p(GameMode::OneStage);
        // The board itself adds 20 + 1820 = 1840, so a final 3500 starts from 1660. With the stage
        // start at 0, the whole score counts towards the achievements.
        PlayOutOneBoard(p, c.finalScore - 1840, 0);
        ASSERT_EQ(p.f.main->score, c.finalScore);
        Calls want = c.achievements;
        want.push_back("games.ReportScore " + std::to_string(c.finalScore) + " " + Main::LEADERBOARD_1STAGE_ID);
        EXPECT_EQ(p.Reports(), want);
    }
}

TEST(GameServices, AClassicStageCountsOnlyThePointsGainedOnItsBoard) {
    // 2840 in all after the board; the stage began at 841 (1999 gained) or 840 (2000).
    struct Case { int stageStart; Calls want; } cases[] = {
        {841, {}},
        {840, {Progress(Main::ACHIEVEMENT_SEMIPRO_ID)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stageStart);
        Played p(GameMode::Classic);
        PlayOutOneBoard(p, 1000, c.stageStart);
        ASSERT_EQ(p.f.main->currentStage, 2) << "the stage was cleared";
        // The run goes on to stage 2, so no leaderboard score is expected in either case; at 1999
        // points gained the list is empty.
        EXPECT_EQ(p.Reports(), c.want);
    }
}

TEST(GameServices, ATimedGameOfSixThousandSubmitsItsScoreAndReportsNoScoreAchievement) {
    Played p(GameMode::Timed);
    // The clock does not run from the first frame, so this waits, for at most 600 frames, until
    // the game has started; only then are the score and the remaining time overwritten.
    for (int i = 0; i < 600 && !p.f.main->timedGameStarted; ++i) p.f.Frames(1);
    ASSERT_TRUE(p.f.main->timedGameStarted);
    p.f.main->score = 6000;
    p.f.main->BoardReplaced();
    p.f.main->remainTime = 1;
    p.f.Frames(60 * 8);
    // In a one-stage game 6000 points would pass all three score thresholds, so a single entry
    // here shows that the Timed end skips those checks.
    EXPECT_EQ(p.Reports(), (Calls{"games.ReportScore 6000 " + Main::LEADERBOARD_TIMED_ID}));
}

TEST(GameServices, NotSignedInOnlyTheSignInStateIsAsked) {
    Played p(GameMode::OneStage);
    p.games.signedIn = false;
    Recorder rec(p.f.engine);
    PlayOutOneBoard(p, 5000 - 1840, 0);
    ASSERT_EQ(p.f.main->score, 5000);
    // The unfiltered log is read here, because Reports() would hide the very questions this test
    // counts.
    const Calls all = p.log.calls();
    ASSERT_FALSE(all.empty());
    for (const std::string& call : all) EXPECT_EQ(call, "games.IsAuthenticated");
    // One question per report skipped: three achievements and the score.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(rec.Count("log", "OpenAchievement:" + Main::ACHIEVEMENT_MASTER_ID), 1u) << "its line is still written";
}

TEST(GameServices, EveryThirdClassicStageClearedInOneVisitIsFollowedByAnInterstitial) {
    Played p(GameMode::Classic);
    // This test never pumps this queue, so what the fakes post to it stays waiting. Requests are
    // therefore counted from the log line and the invoke, not from adverts shown.
    MainThreadQueue queue;
    FakeConsent consent(queue, p.log);
    FakeAds ads(queue, p.log);
    p.f.engine.services.ads = &ads;
    // Both services are set before the manager is created, the same order AdsFixture keeps.
    p.f.engine.services.consent = &consent;
    AdManager::CreateIfMissing(p.f.engine);
    Recorder rec(p.f.engine);
    std::vector<int> asked;
    for (int stage = 1; stage <= 6; ++stage) {
        const std::size_t before = rec.Count("log", "\"Ad : ShowFullBanner\"");
        p.f.main->showFullBannerFrequently();
        if (rec.Count("log", "\"Ad : ShowFullBanner\"") > before) asked.push_back(stage);
        // A restart inside the scene keeps counting.
        if (stage == 4) p.f.main->RestartGame();
    }
    // Had the restart after stage 4 cleared the count, stages 5 and 6 would only bring it to 2 and
    // the second request would be missing.
    EXPECT_EQ(asked, (std::vector<int>{3, 6}));
    p.f.Frames(1);
    EXPECT_EQ(rec.Count("invoke", "\"_showFullBanner\" delay=0"), 2u);
}

TEST(GameServices, ThePlayCountOfInterstitialsStartsAgainWithEachVisitOfTheGameScene) {
    Played p(GameMode::Classic);
    // Two is one short of a request: if it carried over, the first stage cleared in the new visit
    // would already bring an advert.
    p.f.main->adCalled = 2;
    p.f.engine.LoadScene(scenes::kGameScene);
    p.f.Frames(2);
    // Loading the scene again makes a new Main, so it is looked up afresh and not read through the
    // fixture's pointer.
    Main* fresh = p.f.engine.FindObjectOfType<Main>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->adCalled, 0);
}

}  // namespace
}  // namespace tf::test
