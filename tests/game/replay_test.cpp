// Replays: a game played by the self-player in each mode, recorded and played back,
// ends with the same score and board; a replay that plays out otherwise says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/replay.h"
#include "app/scenario_runner.h"

namespace tf {
namespace {

// Runs scenarios in-process and checks that a recorded game can be played again from its own text.
// A first run plays by itself and writes a replay file, whose text is then read and fed back,
// whole or altered, as a scenario of its own. Exit code, trace and error text travel together,
// because a failed replay shows in all three. The last two tests need no recorded game: one builds
// a replay by hand, the other gives a command out of order.
struct Played {
    int code;
    std::string trace, err;
};

Played Play(const std::string& scenario) {
    std::ostringstream out, err;
    const int code = RunScenario(scenario, {}, out, err);
    return {code, out.str(), err.str()};
}

// A file that cannot be opened reads as empty text, so the failure appears in the caller's checks
// on the content.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test programs running at the same time from sharing a file.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tilefall_replay_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Records the first game the self-player finishes; returns the replay's text.
std::string Record(const char* mode, int seed, int* score) {
    const std::string path = TempPath(mode);
    // The recording command must precede the scene, or the scenario is refused.
    Played rec = Play("seed " + std::to_string(seed) + "\nmode " + mode + "\nrecord-replay " + path +
                      "\nscene 1\nautoplay 200\n");
    EXPECT_EQ(rec.code, 0) << rec.err;
    const std::size_t wrote = rec.trace.find("replay wrote \"" + path + "\" score=");
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // When the line is absent the score becomes -1, which stops the callers at their check for a
    // score above 0.
    EXPECT_NE(wrote, std::string::npos) << mode << ": no replay written";
    *score = wrote == std::string::npos ? -1 : std::atoi(rec.trace.c_str() + rec.trace.find("score=", wrote) + 6);
    std::string text = ReadFile(path);
    std::remove(path.c_str());
    return text;
}

TEST(Replay, AnAutoplayedGameInEachModeReplaysToItsScoreAndBoard) {
    for (const char* mode : {"Classic", "Timed", "Move", "OneStage"}) {
        int score = 0;
        const std::string replay = Record(mode, 3, &score);
        ASSERT_GT(score, 0) << mode;
        // The trailing space ends the number, so a score of 80 cannot match 800.
        EXPECT_NE(replay.find("expect-end " + std::to_string(score) + " "), std::string::npos) << mode;
        Played back = Play(replay);
        EXPECT_EQ(back.code, 0) << mode << ": " << back.err;
        EXPECT_NE(back.trace.find("replay reproduced score=" + std::to_string(score) + "\n"), std::string::npos) << mode;
    }
}

TEST(Replay, AReplayThatPlaysOutOtherwiseSaysSo) {
    int score = 0;
    const std::string replay = Record("OneStage", 5, &score);
    ASSERT_GT(score, 0);

    // A different score on record.
    const std::string end = "expect-end " + std::to_string(score) + " ";
    std::string wrongScore = replay;
    // Only the score changes; the recorded board stays as it was, so the score alone must cause
    // the mismatch.
    wrongScore.replace(wrongScore.find(end), end.size(), "expect-end " + std::to_string(score + 5) + " ");
    Played a = Play(wrongScore);
    // 1 means the scenario ran but its result did not match; a scenario that is refused gives 2.
    EXPECT_EQ(a.code, 1);
    EXPECT_NE(a.err.find("replay does not reproduce its recorded result: recorded " + std::to_string(score + 5) +
                         " points, played " + std::to_string(score)),
              std::string::npos)
        << a.err;
    EXPECT_NE(a.trace.find("warn \"replay does not reproduce"), std::string::npos);

    // A pop left out: the first group selected is never popped.
    std::istringstream lines(replay);
    std::string line, cut;
    int taps = 0;
    while (std::getline(lines, line)) {
        // The counter moves only on tap lines, as the prefix is tested first. The second tap is
        // the one that pops, so dropping it leaves the group merely selected.
        if (line.rfind("tap ", 0) == 0 && ++taps == 2) continue;
        cut += line + "\n";
    }
    Played b = Play(cut);
    EXPECT_EQ(b.code, 1);
    EXPECT_NE(b.err.find("replay does not reproduce its recorded result"), std::string::npos) << b.err;
}

TEST(Replay, TapsAreScriptedSoTheirReleaseFallsOnTheRecordedFrame) {
    Replay r;
    r.seed = 8;
    r.mode = GameMode::Move;
    // A scripted tap takes two frames, with its release on the second. Frame 100 therefore needs a
    // wait of 98, 102 follows with no wait, and 150 needs 150 - 102 - 2 = 46. Frame 151 comes one
    // frame after 150, too close to fit.
    r.taps = {{100, 1, 2}, {102, 1, 2}, {150, 0, 0}, {151, 3, 3}};
    r.score = 20;
    r.board.assign(3, 'x');
    // Starts true so that the false expected below can only come from the call.
    bool exact = true;
    const std::string text = ReplayScenario(r, &exact);
    EXPECT_NE(text.find("seed 8\nmode Move\nscene 1\nframes 98\ntap 1 2\ntap 1 2\nframes 46\ntap 0 0\n"
                        "# the next tap was taken on frame 151, too soon to script exactly\ntap 3 3\nexpect-end 20 xxx\n"),
              std::string::npos)
        << text;
    EXPECT_FALSE(exact);
}

TEST(Replay, RecordingStartsBeforeTheFirstScene) {
    Played p = Play("scene 1\nrecord-replay x.txt\n");
    EXPECT_EQ(p.code, 2);
    EXPECT_NE(p.err.find("scenario line 2: record-replay comes before the first scene"), std::string::npos) << p.err;
}

}  // namespace
}  // namespace tf
