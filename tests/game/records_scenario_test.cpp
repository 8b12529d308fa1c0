// Statistics and the daily board through whole scenarios: the title's buttons,
// the game scene and the records store.
#include <cmath>
#include <fstream>

#include "game/daily.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {

// No two neighbours alike but one group of four in the top left, which leaves
// nothing to fall when it goes: one pop of four, then the board has ended.
std::string OneGroupOfFour() {
    std::string rows = Checkerboard();
    rows[1] = '0';  // top row: 0 0 0 with a 0 below the middle one
    return rows;
}

// The top two rows one colour, the rest with no two neighbours alike: one pop of
// twenty (2,000 points) and the board has ended.
std::string TopBandOfTwenty() {
    std::string rows = "0000000000\n0000000000\n";
    for (int r = 2; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) rows += static_cast<char>('1' + ((r + c) % 2) * 2 + c % 2);
        rows += '\n';
    }
    return rows;
}

// Game time from the start of each game (the game scene's load, or a Play Again)
// to its result.
double PlayedSeconds(const RunResult& t) {
    double total = 0, start = -1;
    for (const TraceLine& l : t.lines) {
        if ((l.kind == "scene" && l.detail.find('1') != std::string::npos) ||
            (l.kind == "click" && l.detail == "\"Restart Button\""))
            start = l.time;
        if (l.kind == "popup-show" && l.detail == "\"Game Over Popup\"" && start >= 0) {
            total += std::round(l.time - start);
            start = -1;
        }
    }
    return total;
}

TEST(StatisticsScenario, MatchAScriptedSeriesOfGames) {
    RunResult t = RunTrace(
        // OneStage: the board cleared in two pops of fifty (27,000 with the bonus) ...
        "mode OneStage\nboard\n" + Halves() +
        "scene 1\nwait 3\ntap 0 0\ntap 0 0\nwait 4\ntap 0 0\ntap 0 0\nwait 14\n"
        // ... then a game of one pop of four (80 points, nothing left to pop).
        "board\n" + OneGroupOfFour() +
        "click Restart Button\nwait 3\ntap 0 9\ntap 0 9\nwait 10\n"
        "dump stats OneStage\n"
        // Classic: stage 1 (target 1,000) passed with 2,000, stage 2 (target 3,000) lost at 2,080.
        "click Home Button\nwait 3\nclick Classic Button\nboard\n" + TopBandOfTwenty() +
        "click Play Button\nwait 9\ntap 0 9\ntap 0 9\n"
        "board\n" + OneGroupOfFour() + "wait 22\ntap 0 9\ntap 0 9\nwait 16\n"
        "dump stats Classic\ndump stats Timed\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("popup-show", "Game Over Popup"), 3u) << t.text;
    ASSERT_EQ(t.Count("stats"), 3u);
    EXPECT_EQ(t.Field("stats", "played", 0), "2");
    EXPECT_EQ(t.Field("stats", "best", 0), "27000");
    EXPECT_EQ(t.Field("stats", "average", 0), "13540");  // (27,000 + 80) / 2
    EXPECT_EQ(t.Field("stats", "biggestGroup", 0), "50");
    EXPECT_EQ(t.Field("stats", "boardsCleared", 0), "1");
    EXPECT_EQ(t.Field("stats", "longestRun", 0), "0");
    EXPECT_EQ(t.Field("stats", "played", 1), "1");
    EXPECT_EQ(t.Field("stats", "best", 1), "2080");
    EXPECT_EQ(t.Field("stats", "average", 1), "2080");
    EXPECT_EQ(t.Field("stats", "biggestGroup", 1), "20");
    EXPECT_EQ(t.Field("stats", "boardsCleared", 1), "0");
    EXPECT_EQ(t.Field("stats", "longestRun", 1), "1");
    EXPECT_EQ(t.Field("stats", "played", 2), "0");
    const double seconds = std::stod(t.Field("stats", "seconds", 0)) + std::stod(t.Field("stats", "seconds", 1));
    EXPECT_NEAR(seconds, PlayedSeconds(t), 2.0);
    // The save keeps only its own keys: no statistic is written there.
    EXPECT_EQ(t.Count("store-set", "stats_"), 0u);
}

TEST(StatisticsScenario, TheScreenShowsTheFiguresAndClosesByButtonOrBackKey) {
    RunResult t = RunTrace("mode OneStage\nboard\n" + OneGroupOfFour() +
                           "scene 1\nwait 3\ntap 0 9\ntap 0 9\nwait 10\ndraws 99\nclick Home Button\nwait 3\n"
                           "click Statistics Button\nwait 1\nclick 1 Stage Tab\nwait 0.5\n"
                           "dump object Statistics Screen/Games played/Value\n"
                           "dump object Statistics Screen/Best score/Value\n"
                           "key back\nwait 1\nclick Statistics Button\nwait 1\nclick Close Button\nwait 1\n"
                           "dump title\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_NE(t.All("object")[0].detail.find("text=\"1\""), std::string::npos) << t.All("object")[0].detail;
    EXPECT_NE(t.All("object")[1].detail.find("text=\"80\""), std::string::npos) << t.All("object")[1].detail;
    EXPECT_EQ(t.Count("popup-show", "Statistics Screen"), 2u);
    EXPECT_EQ(t.Count("popup-close", "Statistics Screen"), 2u);
}

TEST(StatisticsScenario, ADamagedRecordsFileIsSetAsideAndCountingStartsAfresh) {
    TempDir dir("records-damaged");
    std::filesystem::create_directories(dir.path / "records");
    std::ofstream(dir.path / "records" / "prefs.dat") << "not a store at all";
    RunResult t = RunTrace("mode OneStage\nboard\n" + OneGroupOfFour() + "scene 1\nwait 3\ntap 0 9\ntap 0 9\nwait 10\ndump stats OneStage\n",
                           dir.path.string());
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Field("stats", "played"), "1");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path / "records"))
        files += entry.path().filename().string().rfind("prefs", 0) == 0 ? 1 : 0;
    EXPECT_GE(files, 2);  // the damaged file kept aside beside the new one
    // The next run finds the game it counted.
    RunResult again = RunTrace("dump stats OneStage\n", dir.path.string());
    EXPECT_EQ(again.Field("stats", "played"), "1");
}

std::string DailyRun(const std::string& date, const std::string& seed) {
    return "seed " + seed + "\ndate " + date + "\nscene 0\nwait 2\nclick Daily Button\nwait 4\ndump board\n";
}

TEST(DailyScenario, TheBoardIsTheDatesForEveryPlayerAndTheNextDateDiffers) {
    RunResult a = RunTrace(DailyRun("2026-12-24", "1"));
    RunResult b = RunTrace(DailyRun("2026-12-24", "77"));  // another player's random source
    RunResult c = RunTrace(DailyRun("2026-12-25", "1"));
    ASSERT_EQ(a.exitCode, 0) << a.errors;
    ASSERT_EQ(a.Board().size(), 10u);
    EXPECT_EQ(a.Board(), b.Board());
    EXPECT_NE(a.Board(), c.Board());
    EXPECT_EQ(a.Board(), DailyBoard(*ParseDate("2026-12-24")).Rows());
    const std::string par = GroupedNumber(DailyPar(DailyBoard(*ParseDate("2026-12-24"))));
    EXPECT_EQ(a.Last("text", "Par Number").detail, "\"Par Number\" \"PAR " + par + "\"");
    EXPECT_EQ(a.Last("text", "Daily Date").detail, "\"Daily Date\" \"DAILY 2026-12-24\"");
}

TEST(DailyScenario, TheScoreBoxMakesRoomForTheDailyBox) {
    RunResult t = RunTrace(DailyRun("2026-12-24", "1") + "dump object Score Box\ndump object Daily Box\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const double score = Field(t.Last("object", "\"Score Box\"").detail, "x");
    const double daily = Field(t.Last("object", "\"Daily Box\"").detail, "x");
    // Each box is 296 wide: apart by that much, they do not cover each other.
    EXPECT_GE(daily - score, 296) << t.text;
    EXPECT_EQ(score, -daily);  // mirrored about the middle of the line
}

TEST(DailyScenario, TheResultLineIsCopiedAndTheDaysAreCounted) {
    TempDir dir("daily-result");
    // Three days in a row on one device, the middle one twice; the self-player
    // finishes at least one game in a minute.
    for (const char* date : {"2026-12-22", "2026-12-23", "2026-12-23"}) {
        RunResult day = RunTrace(std::string("date ") + date + "\nscene 0\nwait 2\nclick Daily Button\nwait 4\nautoplay 60\n",
                                 dir.path.string());
        ASSERT_EQ(day.exitCode, 0) << day.errors;
        ASSERT_GE(day.Count("popup-show", "Game Over Popup"), 1u);
    }
    // The self-player's game on this day's board ends at 46.7 s.
    RunResult t = RunTrace("date 2026-12-24\nscene 0\nwait 2\nclick Daily Button\nwait 4\nautoplay 40.8\nwait 0.5\n"
                           "click Copy Result Button\ndump daily\n",
                           dir.path.string());
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const TraceLine copied = t.Last("clipboard");
    ASSERT_NE(copied.frame, -1) << t.text;
    EXPECT_EQ(copied.detail, t.Last("text", "Daily Line").detail.substr(std::string("\"Daily Line\" ").size()));
    const std::string score = GroupedNumber(std::stoi(t.Last("text", "\"Score\"").detail.substr(9)));
    const std::string par = GroupedNumber(DailyPar(DailyBoard(*ParseDate("2026-12-24"))));
    EXPECT_TRUE(copied.detail == "\"Daily 2026-12-24: " + score + " \u00b7 par " + par + " \u00b7 cleared\"" ||
                copied.detail.rfind("\"Daily 2026-12-24: " + score + " \u00b7 par " + par + " \u00b7 ", 0) == 0)
        << copied.detail;
    EXPECT_EQ(copied.detail.back() == '"' && (copied.detail.find(" left\"") != std::string::npos ||
                                              copied.detail.find(" cleared\"") != std::string::npos),
              true)
        << copied.detail;
    EXPECT_EQ(t.Field("daily", "streak"), "3");
    EXPECT_EQ(t.Field("daily", "longestStreak"), "3");
    EXPECT_EQ(t.Field("daily", "lastDay"), "2026-12-24");
    EXPECT_EQ(t.Field("daily", "best"), t.Last("text", "\"Score\"").detail.substr(9, t.Last("text", "\"Score\"").detail.size() - 10));
}

TEST(DailyScenario, AnOrdinaryGameShowsNoneOfIt) {
    RunResult t = RunTrace("mode OneStage\nboard\n" + OneGroupOfFour() +
                           "scene 1\nwait 3\ntap 0 9\ntap 0 9\nwait 10\ndump object Game Over Popup/Daily Result\n"
                           "dump object Daily Box\ndump daily\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("clipboard"), 0u);
    EXPECT_EQ(t.Field("daily", "played"), "false");
    for (const TraceLine& l : t.All("object")) EXPECT_NE(l.detail.find("missing"), std::string::npos) << l.detail;
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// A daily game with a hint is no day's best (nor a day played); a game on a day before the
// latest one played (the clock set back) shows its own day's best, never the later day's.
TEST(DailyScenario, AHintedGameIsNoDaysBestAndAnEarlierDayShowsItsOwnBest) {
    TempDir dir("daily-rules");
    const std::string play = "\nscene 0\nwait 2\nclick Daily Button\nwait 4\n";
    RunResult hinted = RunTrace("date 2026-12-24" + play + "hint\nframes 1\nautoplay 60\ndump daily\n", dir.path.string());
    ASSERT_EQ(hinted.exitCode, 0) << hinted.errors;
    ASSERT_GE(hinted.Count("popup-show", "Game Over Popup"), 1u);
    EXPECT_EQ(hinted.Field("daily", "played"), "false");
    EXPECT_EQ(hinted.Field("daily", "best"), "0");

    RunResult later = RunTrace("date 2026-12-24" + play + "autoplay 60\ndump daily\n", dir.path.string());
    ASSERT_EQ(later.exitCode, 0) << later.errors;
    const std::string laterBest = later.Field("daily", "best");
    ASSERT_NE(laterBest, "0");

    RunResult earlier = RunTrace("date 2026-12-20" + play + "autoplay 60\ndump daily\n", dir.path.string());
    ASSERT_EQ(earlier.exitCode, 0) << earlier.errors;
    const std::string scoreText = earlier.Last("text", "\"Score\"").detail;
    const std::string own = GroupedNumber(std::stoi(scoreText.substr(9)));
    const std::string card = earlier.Last("text", "\"Daily Streak\"").detail;
    EXPECT_NE(card.find("Today's best " + own + " "), std::string::npos) << card;
    EXPECT_EQ(earlier.Field("daily", "best"), laterBest) << "the later day keeps its best";
}

}  // namespace
}  // namespace tf::test
