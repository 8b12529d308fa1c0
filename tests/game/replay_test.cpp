// Replays: a game played by the self-player in each mode, recorded and played back
// (on the model alone and in the game scene), ends with the same score and board; a
// replay that plays out otherwise says so; a replay file is read as data only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/replay.h"
#include "app/scenario_runner.h"
#include "rules/replay_file.h"

namespace tf {
namespace {

// Drives the scenario runner and the replay reader from end to end and checks what they print and
// return. Record has the self-player finish a game and hands back the replay's text; the tests
// then parse that text, or alter it first, and Watch plays it from a temporary file. Play and
// Watch both return a Played, so a test can look at the exit code, the trace and the error text of
// either kind of run. Files pass only through TempPath names and are removed once read, so a later
// call may use the same name again.
struct Played {
    int code;
    std::string trace, err;
};

Played Play(const std::string& scenario) {
    std::ostringstream out, err;
    const int code = RunScenario(scenario, {}, out, err);
    return {code, out.str(), err.str()};
}

// A file that cannot be opened gives an empty string, so a missing replay shows up in the caller's
// checks on the text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test processes that run at the same time out of each other's files; within
// one process the name alone tells files apart.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tilefall_replay_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Records the first game the self-player finishes; returns the replay's text.
std::string Record(const char* mode, int seed, int* score) {
    const std::string path = TempPath(mode);
    // record-replay has to stand before scene 1, since the runner refuses it once a scene has
    // begun.
    Played rec = Play("seed " + std::to_string(seed) + "\nmode " + mode + "\nrecord-replay " + path +
                      "\nscene 1\nautoplay 200\n");
    // The checks here are EXPECT because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns a string.
    EXPECT_EQ(rec.code, 0) << rec.err;
    // The score is taken from the first "score=" after this match, and the + 6 steps over those
    // six characters, so "score=120" gives 120. With no such line the score is -1, which the
    // callers' ASSERT_GT(score, 0) stops.
    const std::size_t wrote = rec.trace.find("replay wrote \"" + path + "\" score=");
    EXPECT_NE(wrote, std::string::npos) << mode << ": no replay written";
    EXPECT_EQ(rec.trace.find(" inexact"), std::string::npos) << mode;
    *score = wrote == std::string::npos ? -1 : std::atoi(rec.trace.c_str() + rec.trace.find("score=", wrote) + 6);
    std::string text = ReadFile(path);
    std::remove(path.c_str());
    return text;
}

// Watches a replay file's text in the game scene.
Played Watch(const std::string& text) {
    const std::string path = TempPath("watched.replay");
    {
        // The inner block closes the stream before WatchReplay opens the file; without it the text
        // could still be sitting in the buffer.
        std::ofstream out(path, std::ios::trunc);
        out << text;
    }
    std::ostringstream out, err;
    // The tests below expect 0 for a replay that matches its record, 1 for one that plays out
    // otherwise and 2 for a file that is refused.
    const int code = WatchReplay(path, {}, out, err);
    std::remove(path.c_str());
    return {code, out.str(), err.str()};
}

TEST(Replay, AnAutoplayedGameInEachModeReplaysToItsScoreAndBoard) {
    for (const char* mode : {"Classic", "Timed", "Move", "OneStage"}) {
        int score = 0;
        const std::string replay = Record(mode, 3, &score);
        ASSERT_GT(score, 0) << mode;
        // The space after the number ends it: a score of 12 must not be found in "result 120 ".
        EXPECT_NE(replay.find("result " + std::to_string(score) + " "), std::string::npos) << mode;
        const ReplayParse parsed = ParseReplayFile(replay);
        // Must be an ASSERT, as the next check reaches through parsed.replay, which is empty when
        // parsing fails.
        ASSERT_TRUE(parsed.replay) << parsed.error;
        EXPECT_TRUE(parsed.replay->Reproduces()) << mode << ": the model alone";
        Played back = Watch(replay);
        EXPECT_EQ(back.code, 0) << mode << ": " << back.err;
        EXPECT_NE(back.trace.find("replay reproduced score=" + std::to_string(score) + "\n"), std::string::npos) << mode;
    }
}

TEST(Replay, AReplayThatPlaysOutOtherwiseSaysSo) {
    int score = 0;
    const std::string replay = Record("OneStage", 5, &score);
    ASSERT_GT(score, 0);

    // A different score on record.
    const std::string end = "result " + std::to_string(score) + " ";
    // Only the score changes, say from "result 40 " to "result 45 "; moves and board stay as
    // recorded. The find has to succeed, because replace throws when it is given npos.
    std::string wrongScore = replay;
    wrongScore.replace(wrongScore.find(end), end.size(), "result " + std::to_string(score + 5) + " ");
    Played a = Watch(wrongScore);
    EXPECT_EQ(a.code, 1);
    EXPECT_NE(a.err.find("This replay does not match its recorded score: recorded " + std::to_string(score + 5) +
                         " points, played " + std::to_string(score)),
              std::string::npos)
        << a.err;
    EXPECT_NE(a.trace.find("warn \"This replay does not match"), std::string::npos);
    EXPECT_EQ(a.trace.find("replay reproduced"), std::string::npos);

    // A pop left out: the first group selected is never popped.
    std::istringstream lines(replay);
    std::string line, cut;
    int moves = 0;
    while (std::getline(lines, line)) {
        // The counter goes up on move lines only, as && skips ++moves for the others, so exactly
        // the second move is dropped. The result line stays, and the shortened game is held
        // against the full game's score.
        if (line.rfind("move ", 0) == 0 && ++moves == 2) continue;
        cut += line + "\n";
    }
    Played b = Watch(cut);
    EXPECT_EQ(b.code, 1);
    EXPECT_NE(b.err.find("This replay does not match its recorded score"), std::string::npos) << b.err;
}

// A replay is data: only its own lines are read, anything else is refused with its
// line, and a replay with no result is never announced as reproduced.
TEST(Replay, AReplayFileReadsOnlyReplayLines) {
    const std::string head = "tilefall-replay 2\nseed 4\nmode OneStage\n";
    // The board is ten rows of ten cells with a slash between rows, all on the one result line.
    const std::string result = "result 20 " + std::string("........../") + "........../........../........../"
                               "........../........../........../........../........../..........\n";
    struct Case {
        std::string text;
        // The line the parser should blame, counted from 1, or 0 when the fault lies in no single
        // line, as with a missing result. In the case of moves out of order it is 5: three head
        // lines, a good move at 2, then the move at 1.
        std::size_t line;
        const char* says;
    } cases[] = {
        {head + "screenshot /tmp/x.png\n" + result, 4, "'screenshot' is not a line of a replay"},
        {head + "record-replay /tmp/x\n" + result, 4, "'record-replay' is not a line of a replay"},
        {head + "move 1.5 3\n" + result, 4, "a move is its game time in seconds and its cell"},
        {head + "move 2 1 1\nmove 1 1 1\n" + result, 5, "moves go forward in time"},
        {head + "move 1 1 1\n", 0, "no recorded result"},
        {head + result + "move 1 1 1\n", 5, "nothing may follow the result"},
        {"seed 2\nmode OneStage\nscene 1\nframes 3\ntap 1 1\nexpect-end 20 x\n", 3, "older versions, timed in frames"},
        {"tilefall-replay 3\n", 1, "version 3 cannot be read"},
        {head + "seed 5\n" + result, 4, "once"},
        {"tilefall-replay 2\nseed 18446744073709551616\n", 2, "seed takes one whole number"},
    };
    for (const Case& c : cases) {
        const ReplayParse p = ParseReplayFile(c.text);
        EXPECT_FALSE(p.replay) << c.text;
        EXPECT_EQ(p.line, c.line) << c.text << p.error;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
    }
    // The same refusal through the whole path: the error names the line, and the picture's absence
    // shows that the screenshot command was not carried out.
    Played watched = Watch(head + "screenshot /tmp/tilefall_should_not_exist.png\n" + result);
    EXPECT_EQ(watched.code, 2);
    EXPECT_NE(watched.err.find("line 4: 'screenshot' is not a line of a replay"), std::string::npos) << watched.err;
    EXPECT_FALSE(std::filesystem::exists("/tmp/tilefall_should_not_exist.png"));
    Played noResult = Watch(head + "move 1 1 1\n");
    EXPECT_EQ(noResult.code, 2);
    EXPECT_EQ(noResult.trace.find("reproduced"), std::string::npos);
}

TEST(Replay, SeedsUpToTheLargestReadBack) {
    ReplayFile r;
    // The largest unsigned 64-bit number, 2^64 - 1. One more does not fit and must be refused
    // rather than wrap round to 0.
    r.seed = 18446744073709551615ull;
    r.mode = GameMode::Move;
    // 5.25 has an exact binary form, so the moves can be compared for equality after the trip
    // through text.
    r.moves = {{5.25, 1, 2}};
    r.score = 0;
    r.board = "........../........../........../........../........../........../........../........../........../..........";
    const ReplayParse back = ParseReplayFile(ReplayFileText(r));
    ASSERT_TRUE(back.replay) << back.error;
    EXPECT_EQ(back.replay->seed, r.seed);
    EXPECT_EQ(back.replay->moves, r.moves);
    // Equal seeds are not enough: the game started from the replay must also hold the draws that
    // the seed yields.
    EXPECT_EQ(back.replay->Start().draws, SeededDraws(r.seed));
    // The scenario runner takes the same seeds.
    EXPECT_EQ(Play("seed 18446744073709551615\n").code, 0);
    EXPECT_EQ(Play("seed 18446744073709551616\n").code, 2);
}

TEST(Replay, RecordingStartsBeforeTheFirstScene) {
    Played p = Play("scene 1\nrecord-replay x.txt\n");
    EXPECT_EQ(p.code, 2);
    EXPECT_NE(p.err.find("scenario line 2: record-replay comes before the first scene"), std::string::npos) << p.err;
}

// Here record-replay comes before the seed, so a seed noted when that command is read would be the
// wrong one. The search has a line break on both sides so that it matches the whole line and not,
// say, "seed 99".
TEST(Replay, TheSeedNamedAfterTheRecordingIsTheOneRecorded) {
    const std::string path = TempPath("late_seed");
    Played p = Play("record-replay " + path + "\nseed 9\nmode OneStage\nscene 1\nautoplay 200\n");
    ASSERT_EQ(p.code, 0) << p.err;
    const std::string text = ReadFile(path);
    std::remove(path.c_str());
    EXPECT_NE(text.find("\nseed 9\n"), std::string::npos) << text;
    const ReplayParse parsed = ParseReplayFile(text);
    ASSERT_TRUE(parsed.replay) << parsed.error;
    EXPECT_TRUE(parsed.replay->Reproduces());
}

}  // namespace
}  // namespace tf
