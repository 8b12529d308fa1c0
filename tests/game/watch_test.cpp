// Kept replays: the best game of each mode and of the daily board is kept in the
// records store and watched from the statistics screen; the watched game ends with
// the kept score and board and changes nothing; a kept game is replaced only by a
// better one; a damaged or tampered store never plays a wrong result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/daily.h"
#include "game/kept_replay.h"
#include "platform/store/store.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {

// The value of "name=" in a detail, up to the next space.
std::string Word(const std::string& detail, const std::string& name) {
    const std::size_t at = detail.find(name + "=");
    if (at == std::string::npos) return "";
    const std::size_t begin = at + name.size() + 1;
    return detail.substr(begin, detail.find(' ', begin) - begin);
}

std::string Joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += (s.empty() ? "" : "/") + r;
    return s;
}

struct WatchCase {
    const char* name;       // the slot as the trace names it
    const char* start;      // the title's clicks that start the games
    const char* statsMode;  // `dump stats` of the games' mode
    const char* tab;        // the statistics screen's tab to open
    const char* watch;      // the button that watches the kept game
    int seed;
    int seconds;      // of self-play: enough for a better second game, which a Play Again starts
    int speedClicks;  // presses of the speed button while watching (x1, x2, x4, x1)
};

const WatchCase kCases[] = {
    {"Classic", "click Classic Button\nclick Play Button\n", "Classic", "Classic Tab", "Watch Button", 8, 200, 0},
    {"Timed", "click Timed Button\nclick Play Button\n", "Timed", "Timed Tab", "Watch Button", 1, 160, 1},
    {"Move", "click Moves Button\nclick Play Button\n", "Move", "Moves Tab", "Watch Button", 1, 140, 2},
    {"OneStage", "click 1 Stage Button\nclick Play Button\n", "OneStage", "1 Stage Tab", "Watch Button", 3, 100, 3},
    {"Daily", "date 2026-12-24\nclick Daily Button\n", "OneStage", "1 Stage Tab", "Watch Daily Button", 8, 120, 2},
};

// The self-player plays games from the title (so the random source has drawn for
// the title first, and the later games start with a Play Again); then the title's
// statistics screen watches the kept game to its result and leaves.
TEST(KeptReplay, AnAutoplayedGameInEachModeIsWatchedToItsScoreAndBoard) {
    for (const WatchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string speed;
        for (int i = 0; i < c.speedClicks; ++i) speed += "click Speed Button\n";
        RunResult t = RunTrace("seed " + std::to_string(c.seed) + "\nsigned-in true\nscene 0\nwait 2\n" + c.start +
                               "wait 4\nautoplay " + std::to_string(c.seconds) + "\ndraws 99\nscene 0\nwait 2\ndump stats " + c.statsMode +
                               "\ndump replay " + c.name + "\nclick Statistics Button\nwait 1\nclick " + c.tab + "\nclick " + c.watch + "\nwait 3\n" +
                               speed + "wait " + std::to_string(c.seconds) + "\ndump board\ndump stats " + c.statsMode +
                               "\ndump replay " + c.name + "\nkey back\nwait 3\ndump title\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        const TraceLine kept = t.First("kept-replay");
        ASSERT_NE(kept.detail.find("kept=true"), std::string::npos) << kept.detail;
        const std::string score = Word(kept.detail, "score");
        // Where the kept game showed its result.
        const long keptAt = t.FirstFrame("text", "\"Score\" \"" + score + "\"");
        ASSERT_GT(keptAt, 0);
        // The kept game began with a Play Again, in a game scene that had played
        // before (the daily board is the same every game, and so is the
        // self-player's score on it: its first game stays kept).
        if (c.name != std::string("Daily")) {
            EXPECT_GT(keptAt, t.FirstFrame("popup-show", "Game Over Popup")) << "the first game was kept";
        }
        EXPECT_EQ(t.Field("stats", "best", 0), score) << "the kept game is the best";

        const TraceLine start = t.First("watch", "start");
        EXPECT_EQ(Word(start.detail, "score"), score);
        EXPECT_EQ(Word(start.detail, "taps"), Word(kept.detail, "taps"));
        EXPECT_EQ(t.Count("watch", "tap "), static_cast<std::size_t>(std::stoi(Word(kept.detail, "taps"))));
        EXPECT_GE(t.Count("watch", "reproduced score=" + score), 1u) << t.text.substr(t.text.size() - 3000);
        // The board the watched game ended on (dumped at its result; a Classic or
        // OneStage board's clearing bonus has taken blocks away by then).
        const std::string board = Word(kept.detail, "board");
        EXPECT_EQ(board.size(), 109u);
        if (c.statsMode == std::string("Timed") || c.statsMode == std::string("Move")) {
            EXPECT_EQ(Joined(t.Board()), board);
        }
        EXPECT_EQ(Word(t.First("watch", "reproduced").detail, "board"), board);
        EXPECT_EQ(t.Count("popup-show", "Watch Popup"), 1u);
        EXPECT_EQ(t.Last("text", "Watch Score").detail, "\"Watch Score\" \"" + GroupedNumber(std::stoi(score)) + "\"");

        // Watching changed nothing: no write to the save, no statistics, nothing
        // sent to the games service, no game kept.
        EXPECT_EQ(t.All("stats")[0].detail, t.All("stats")[1].detail);
        EXPECT_EQ(t.Last("kept-replay").detail, kept.detail);
        // (The games played sent their scores, as the player is signed in.)
        EXPECT_LT(t.FirstFrame("sdk", "games.ReportScore"), start.frame);
        EXPECT_GE(t.FirstFrame("sdk", "games.ReportScore"), 0);
        for (const TraceLine& l : t.lines) {
            if (l.frame < start.frame) continue;
            EXPECT_NE(l.kind, "store-set") << l.detail;
            EXPECT_NE(l.kind, "store-delete") << l.detail;
            EXPECT_FALSE(l.kind == "sdk" && l.detail.find("games.Report") != std::string::npos) << l.detail;
        }
        const int expectedSpeed = c.speedClicks % 3 == 0 ? 1 : 1 << (c.speedClicks % 3);
        if (c.speedClicks > 0) {
            EXPECT_EQ(t.Last("watch", "speed").detail, "speed " + std::to_string(expectedSpeed));
        }
        // Back on the title, at one frame a frame.
        EXPECT_GE(t.FirstFrame("watch", "leave"), start.frame);
        EXPECT_EQ(t.Field("title", "scene"), "0");
    }
}

const std::string kClearHalves = "mode OneStage\nboard\n" + Halves() +
                                 "scene 1\nwait 3\ntap 0 0\ntap 0 0\nwait 4\ntap 0 0\ntap 0 0\nwait 14\n";
const std::string kOpenStatistics = "draws 99\nscene 0\nwait 2\nclick Statistics Button\nwait 1\nclick 1 Stage Tab\n";

TEST(KeptReplay, WatchRunsWholeFramesForEachDrawnFrameAtEachSpeed) {
    RunResult t = RunTrace(kClearHalves + kOpenStatistics +
                           "click Watch Button\nwait 3\ndump state\nframes 10\ndump state\nclick Speed Button\n"
                           "dump state\nframes 10\ndump state\nclick Speed Button\ndump state\nframes 10\ndump state\n"
                           "dump object Speed Button/Label\nclick Leave Button\nwait 3\ndump title\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const auto states = t.All("state");
    ASSERT_EQ(states.size(), 6u);
    EXPECT_EQ(states[1].frame - states[0].frame, 10);
    EXPECT_EQ(states[3].frame - states[2].frame, 20);
    EXPECT_EQ(states[5].frame - states[4].frame, 40);
    EXPECT_NE(t.Last("object", "Speed Button/Label").detail.find("text=\"\u00d74\""), std::string::npos);
    // The leave button goes back to the title at once, and the title runs at one frame a frame.
    EXPECT_EQ(t.Count("watch", "leave"), 1u);
    EXPECT_EQ(t.Count("watch", "reproduced"), 0u);
    EXPECT_EQ(t.Field("title", "scene"), "0");
}

// Two pops of fifty: the game unlocks achievements and sends its score when it is
// played, and nothing at all when it is watched.
TEST(KeptReplay, AWatchedGameSendsNoScoreAndUnlocksNoAchievement) {
    RunResult t = RunTrace("signed-in true\n" + kClearHalves + kOpenStatistics + "click Watch Button\nwait 30\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    const long start = t.FirstFrame("watch", "start");
    ASSERT_EQ(t.Count("watch", "reproduced score=27000"), 1u);
    std::size_t before = 0, after = 0;
    for (const TraceLine& l : t.All("sdk", "games.Report")) ++(l.frame < start ? before : after);
    EXPECT_GE(before, 2u);  // an achievement and the score
    EXPECT_EQ(after, 0u);
}

// A hint makes a game assisted, no best game: it is not kept. A watched game
// offers no hint (it plays the kept taps only), and the H key asks for none.
TEST(KeptReplay, AnAssistedGameIsNotKeptAndAWatchedGameOffersNoHint) {
    RunResult hinted = RunTrace("mode OneStage\nboard\n" + Halves() +
                                "scene 1\nwait 3\nkey h\nwait 1\ntap 0 0\ntap 0 0\nwait 4\ntap 0 0\ntap 0 0\nwait 14\n"
                                "dump replay OneStage\n");
    ASSERT_EQ(hinted.exitCode, 0) << hinted.errors;
    ASSERT_EQ(hinted.Count("hint", "shown"), 1u);
    EXPECT_EQ(hinted.Field("kept-replay", "kept"), "false");

    RunResult watched = RunTrace(kClearHalves + kOpenStatistics + "click Watch Button\nwait 3\ndump object Hint Button\nkey h\nwait 30\n");
    ASSERT_EQ(watched.exitCode, 0) << watched.errors;
    EXPECT_NE(watched.Last("object", "Hint Button").detail.find("hidden-or-missing"), std::string::npos);
    EXPECT_EQ(watched.Count("hint"), 0u);
    EXPECT_EQ(watched.Count("watch", "reproduced score=27000"), 1u);
}

TEST(KeptReplay, TheStatisticsScreenOffersWatchOnlyForAKeptGame) {
    RunResult none = RunTrace(kOpenStatistics + "dump object Watch Button\ndump object Watch Daily Button\n");
    ASSERT_EQ(none.exitCode, 0) << none.errors;
    EXPECT_EQ(none.Count("object", "hidden-or-missing"), 2u);
    RunResult one = RunTrace(kClearHalves + kOpenStatistics +
                             "dump object Watch Button\ndump object Watch Daily Button\nclick Timed Tab\ndump object Watch Button\n");
    ASSERT_EQ(one.exitCode, 0) << one.errors;
    EXPECT_EQ(one.All("object")[0].detail.find("hidden"), std::string::npos);  // OneStage's best
    EXPECT_NE(one.All("object")[1].detail.find("hidden"), std::string::npos);  // no daily game
    EXPECT_NE(one.All("object")[2].detail.find("hidden"), std::string::npos);  // no Timed game
}

TEST(KeptReplay, ADamagedRecordsFileLosesTheKeptGamesAndKeepsAfresh) {
    TempDir dir("watch-damaged");
    ASSERT_EQ(RunTrace(kClearHalves, dir.path.string()).exitCode, 0);
    std::ofstream(dir.path / "records" / "prefs.dat", std::ios::trunc) << "not a store at all";
    testing::internal::CaptureStderr();
    RunResult t = RunTrace(kOpenStatistics + "dump object Watch Button\n", dir.path.string());
    const std::string warning = testing::internal::GetCapturedStderr();
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_FALSE(warning.empty());
    EXPECT_NE(t.Last("object", "Watch Button").detail.find("hidden-or-missing"), std::string::npos);
    // The next game is kept, and watched, from the fresh file.
    RunResult again = RunTrace(kClearHalves + "dump replay OneStage\n" + kOpenStatistics + "click Watch Button\nwait 30\n",
                               dir.path.string());
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(again.Field("kept-replay", "score"), "27000");
    EXPECT_EQ(again.Count("watch", "reproduced score=27000"), 1u);
}

struct Tamper {
    const char* what;
    const char* key;
    int value;
    const char* why;    // the end of the warning
    const char* shown;  // the score the popup shows: the recorded one, never the played one
};

TEST(KeptReplay, ATamperedKeptGameSaysItDoesNotMatchInsteadOfAResult) {
    const Tamper tampers[] = {
        {"a higher score on record", "replay_1stage_score", 27005, "recorded 27005 points, played 27000", "27,005"},
        {"the last tap left out", "replay_1stage_taps", 3, "no result 2 s after the recorded end", "27,000"},
    };
    for (const Tamper& tamper : tampers) {
        SCOPED_TRACE(tamper.what);
        TempDir dir("watch-tampered");
        ASSERT_EQ(RunTrace(kClearHalves, dir.path.string()).exitCode, 0);
        {
            std::unique_ptr<Store> records = OpenFileStore({dir.path / "records", {}});
            ASSERT_TRUE(records->HasKey(tamper.key));
            records->SetInt(tamper.key, tamper.value);
            ASSERT_TRUE(records->Save());
        }
        RunResult t = RunTrace(kOpenStatistics +
                                   "click Watch Button\nwait 40\ndump object Watch Message\ndump object Watch Score\n"
                                   "dump object Watch Caption\n"
                                                 "key back\nwait 3\ndump title\n",
                               dir.path.string());
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(t.Count("warn", std::string("This replay does not match its recorded score: ") + tamper.why), 1u) << t.text;
        EXPECT_EQ(t.Count("watch", "reproduced"), 0u);
        EXPECT_NE(t.Last("object", "Watch Message").detail.find("text=\"This replay does not match its recorded score\""),
                  std::string::npos);
        // The number shown is the recorded one, and said to be.
        EXPECT_NE(t.Last("object", "Watch Caption").detail.find("text=\"RECORDED SCORE\""), std::string::npos);
        EXPECT_NE(t.Last("object", "Watch Score").detail.find(std::string("text=\"") + tamper.shown + "\""), std::string::npos);
        EXPECT_EQ(t.Field("title", "scene"), "0");
    }
}

// A continued Classic run (stage 2 from 1,500 points) ends on its first board: one
// pop of four, then nothing to pop. Watching it starts where the run did.
TEST(KeptReplay, AContinuedClassicRunIsWatchedFromWhereItStarted) {
    std::string board = Checkerboard();
    board[1] = '0';  // one group of four in the top left
    RunResult t = RunTrace("store-set ClassicGameData 1\nstore-set classic_lastStage 2\nstore-set classic_lastScore 1500\n"
                           "mode Classic\ncontinue true\nboard\n" + board +
                           "scene 1\nwait 9\ntap 0 9\ntap 0 9\nwait 16\ndump replay Classic\n" + kOpenStatistics.substr(0, kOpenStatistics.find("click 1")) +
                           "click Classic Tab\nclick Watch Button\nwait 30\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Field("kept-replay", "startStage"), "2");
    EXPECT_EQ(t.Field("kept-replay", "score"), "1580");
    EXPECT_EQ(t.Count("watch", "reproduced score=1580"), 1u) << t.text.substr(t.text.size() - 2000);
    // The run's end deleted its saved marker; watching it deletes nothing.
    EXPECT_EQ(t.Count("store-delete", "ClassicGameData"), 1u);
    EXPECT_LT(t.FirstFrame("store-delete", "ClassicGameData"), t.FirstFrame("watch", "start"));
}

KeptReplay Game(std::int32_t score, std::size_t taps, std::int32_t day = 0) {
    KeptReplay g;
    g.mode = GameMode::OneStage;
    g.daily = day != 0;
    g.day = day;
    g.score = score;
    for (std::size_t i = 0; i < taps; ++i) g.moves.push_back({10 * static_cast<double>(i) * kKeptStep, static_cast<int>(i % 10), 3});
    g.endTime = 10 * static_cast<double>(taps) * kKeptStep;
    g.random.game[0] = 0x123456789abcdef0ULL;
    g.random.game[1] = 0xfedcba9876543211ULL;
    g.random.queue = {1, 2, 3};
    g.board = "..........";
    for (int r = 1; r < 10; ++r) g.board += "/0123401234";
    return g;
}

TEST(KeptReplay, AKeptGameIsReplacedOnlyByABetterOne) {
    struct Step {
        ReplaySlot slot;
        KeptReplay game;
        bool kept;
    };
    const Step steps[] = {
        {ReplaySlot::OneStage, Game(500, 40), true},   // the first game is kept
        {ReplaySlot::OneStage, Game(400, 10), false},  // worse
        {ReplaySlot::OneStage, Game(500, 12), false},  // a tie keeps the older game
        {ReplaySlot::OneStage, Game(900, 7), true},    // better, with fewer taps
        {ReplaySlot::Daily, Game(900, 5, 20811), true},
        {ReplaySlot::Daily, Game(1000, 5, 20810), false},  // an earlier day
        {ReplaySlot::Daily, Game(100, 5, 20812), true},    // a later day, whatever its score
        {ReplaySlot::Daily, Game(50, 5, 20812), false},
    };
    std::unique_ptr<Store> store = CreateMemoryStore();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(SlotName(s.slot)) + " " + std::to_string(s.game.score));
        EXPECT_EQ(KeepIfBetter(*store, s.slot, s.game), s.kept);
    }
    const std::optional<KeptReplay> best = LoadKeptReplay(*store, ReplaySlot::OneStage);
    ASSERT_TRUE(best);
    const KeptReplay expected = Game(900, 7);
    EXPECT_EQ(best->score, 900);
    ASSERT_EQ(best->moves.size(), expected.moves.size());
    for (std::size_t i = 0; i < expected.moves.size(); ++i) {
        EXPECT_NEAR(best->moves[i].time, expected.moves[i].time, 1e-9);
        EXPECT_EQ(best->moves[i].x, expected.moves[i].x);
    }
    EXPECT_EQ(best->board, expected.board);
    EXPECT_NEAR(best->endTime, expected.endTime, 1e-9);
    EXPECT_EQ(best->random.game[0], expected.random.game[0]);
    EXPECT_EQ(best->random.game[1], expected.random.game[1]);
    EXPECT_EQ(best->random.queue, expected.random.queue);
    // The longer game's later taps went with it.
    EXPECT_FALSE(store->HasKey("replay_1stage_t7"));
    EXPECT_FALSE(store->HasKey("replay_1stage_t39"));
    EXPECT_EQ(LoadKeptReplay(*store, ReplaySlot::Daily)->day, 20812);
    EXPECT_FALSE(LoadKeptReplay(*store, ReplaySlot::Timed));
}

TEST(KeptReplay, AGameBeyondTheBoundsIsNotKept) {
    std::unique_ptr<Store> store = CreateMemoryStore();
    EXPECT_FALSE(KeepIfBetter(*store, ReplaySlot::OneStage, Game(500, kMaxKeptTaps + 1)));
    EXPECT_TRUE(KeepIfBetter(*store, ReplaySlot::OneStage, Game(500, kMaxKeptTaps)));
    EXPECT_EQ(LoadKeptReplay(*store, ReplaySlot::OneStage)->moves.size(), kMaxKeptTaps);
}

TEST(KeptReplay, AKeptGameOutOfRangeReadsAsNone) {
    const std::pair<const char*, std::int32_t> damage[] = {
        {"replay_1stage_t2", 10 << 8 | 12 << 4 | 3},  // a column off the board
        {"replay_1stage_t2", 0},                      // a tap before the one ahead of it
        {"replay_1stage_taps", 9},                    // more taps than are there
        {"replay_1stage_taps", -1},
        {"replay_1stage_mode", 2},                    // a Timed game in the OneStage place
        {"replay_1stage_board4", -5},
        {"replay_1stage_queue", 100000},
    };
    for (const auto& [key, value] : damage) {
        SCOPED_TRACE(std::string(key) + "=" + std::to_string(value));
        std::unique_ptr<Store> store = CreateMemoryStore();
        ASSERT_TRUE(KeepIfBetter(*store, ReplaySlot::OneStage, Game(500, 5)));
        store->SetInt(key, value);
        EXPECT_FALSE(LoadKeptReplay(*store, ReplaySlot::OneStage));
    }
}

}  // namespace
}  // namespace tf::test
