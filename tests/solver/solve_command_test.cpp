// `tilefall solve`: hand-played greedy games, the text it prints, and bad input.
#include <gtest/gtest.h>

#include <sstream>

#include "app/solve_command.h"

namespace tf {
namespace {

// Runs the solve command inside the test process and checks what it prints. Solve feeds the board
// text in as standard input, collects both output streams in strings and returns them with the
// exit code. The good boards are small enough to play by hand, so their scores can be worked out
// without the solver. Bad input must give exit code 2, a message and an empty standard output.
struct Output {
    int code;
    std::string out, err;
};

// The list is taken by value so that the command name can go in front as argv[0] without touching
// the caller's copy. It has no null pointer at its end, unlike main's argv, so the command must go
// by the count.
Output Solve(const std::string& board, std::vector<const char*> args) {
    args.insert(args.begin(), "solve");
    std::istringstream in(board);
    std::ostringstream out, err;
    const int code = RunSolveCommand(static_cast<int>(args.size()), args.data(), in, out, err);
    return {code, out.str(), err.str()};
}

// Played by hand:
//   A B B A      the A group of 4 is the largest (80); then the C three in columns
//   A A B C      2-3 (45) beats the B pair; the lone B that fell into column 1 joins
//   C A C C      the fallen B pair (45); C and A are left: 2000 - 20 * 2^2 = 1920.
const char* kBoard = "ABBA\nAABC\nCACC\n";

// Rows count from the bottom, so row 1 of the first move is the middle row, AABC. A move is named
// by the lowest cell in its group's leftmost column: the A group has rows 1 and 2 in column 0. Its
// points are 5 * 4^2 = 80.
TEST(SolveCommand, GreedyAgreesWithAGamePlayedByHand) {
    Output r = Solve(kBoard, {"--strategy", "greedy"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "move 1: column 0, row 1, size 4, colour A, points 80\n"
              "move 2: column 2, row 0, size 3, colour C, points 45\n"
              "move 3: column 1, row 0, size 3, colour B, points 45\n"
              "score 2090: moves 170, bonus 1920, blocks left 2\n");
}

// Three pairs of equal size: the leftmost goes first, then (in one column) the lower.
TEST(SolveCommand, GreedyTiesGoLeftThenDownUnderEveryRule) {
    // All three moves read column 0, row 0. The x pair leaves its column empty and the rest shifts
    // left, with z below y; once z is gone, y falls to row 0.
    struct Case {
        std::vector<const char*> args;
        const char* score;
    } cases[] = {
        {{}, "score 2060: moves 60, bonus 2000, blocks left 0\n"},
        {{"--scoring", "n-2sq", "--bonus", "1000"}, "score 1000: moves 0, bonus 1000, blocks left 0\n"},
        {{"--bonus", "none"}, "score 60: moves 60, bonus 0, blocks left 0\n"},
        {{"--bonus", "game"}, "score 2060: moves 60, bonus 2000, blocks left 0\n"},
    };
    for (auto& c : cases) {
        std::vector<const char*> args = c.args;
        args.push_back("--strategy");
        args.push_back("greedy");
        Output r = Solve("xyy\nxzz\n", args);
        ASSERT_EQ(r.code, 0) << r.err;
        // A pair is worth 5 * 2^2 = 20, or (2 - 2)^2 = 0 under n-2sq, the one case whose score
        // line has moves 0. The text moves 60 does not contain it.
        const int points = std::string(c.score).find("moves 0") != std::string::npos ? 0 : 20;
        EXPECT_EQ(r.out, "move 1: column 0, row 0, size 2, colour x, points " + std::to_string(points) +
                             "\n"
                             "move 2: column 0, row 0, size 2, colour z, points " + std::to_string(points) +
                             "\n"
                             "move 3: column 0, row 0, size 2, colour y, points " + std::to_string(points) + "\n" +
                             c.score);
    }
}

// No two equal cells touch, so no move is made, and 4 blocks left give 2000 - 20 * 4^2 = 1680.
TEST(SolveCommand, AFinishedBoardPrintsOnlyItsScore) {
    Output r = Solve("ab\nba\n", {"--strategy", "nmcs"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "score 1680: moves 0, bonus 1680, blocks left 4\n");
}

// A blank line after the last row is ignored, though one between rows is an error. One b is left
// over: 45 + 2000 - 20 * 1^2 = 2025.
TEST(SolveCommand, EmptyCellsAndDosLineEndsAreRead) {
    Output r = Solve("a..\r\naab\r\n\r\n", {"--strategy", "beam"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "move 1: column 0, row 0, size 3, colour a, points 45\nscore 2025: moves 45, bonus 1980, blocks left 1\n");
}

TEST(SolveCommand, BadInputIsAClearErrorWithExitTwo) {
    // One cell over the limit of 64. The table below keeps bare pointers into these strings, so
    // they must live as long as it does.
    const std::string tooWide(65, 'a');
    const std::string longLine(5000, 'a');                 // refused before the row's end is read
    // 300 * 1024 = 307200 bytes is over the limit of 262144 while each line is empty, so the limit
    // on the total has to stop it.
    const std::string manyLines(300 * 1024, '\n');         // no row at all, only a flood of line ends
    std::string tooTall;
    for (int i = 0; i < 65; ++i) tooTall += "ab\n";
    struct Case {
        const char* name;
        const char* board;
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {"no board", "", {}, "no board on standard input"},
        {"ragged rows", "abc\nab\n", {}, "row 2 has 2 cells, row 1 has 3"},
        {"a strange cell", "ab\na-\n", {}, "row 2, column 2: cells are letters or digits"},
        {"a blank row inside", "ab\n\nab\n", {}, "row 2 has 0 cells"},
        {"a floating block", "a.\n.b\n", {}, "the block in column 1, row 1 floats over an empty cell"},
        {"a gap between columns", "a.b\na.b\n", {}, "column 2 is empty but column 3"},
        {"width does not match", "ab\nab\n", {"--width", "3"}, "--width 3 but the rows are 2 wide"},
        {"height does not match", "ab\nab\n", {"--height", "3"}, "--height 3 but there are 2 rows"},
        {"too many colours", "abc\nabc\n", {"--colors", "2"}, "the board has 3 colours, more than --colors 2"},
        {"too wide", tooWide.c_str(), {}, "a board is at most 64 cells on a side"},
        {"unknown option", "ab\n", {"--fast", "1"}, "unknown option '--fast'"},
        {"a stray word", "ab\n", {"greedy"}, "unknown option 'greedy'"},
        {"missing value", "ab\n", {"--seed"}, "--seed needs a value"},
        {"not a number", "ab\n", {"--budget-ms", "soon"}, "--budget-ms takes a whole number from 0 to 86400000"},
        {"negative", "ab\n", {"--beam-width", "-1"}, "--beam-width takes a whole number from 1"},
        {"bad scoring", "ab\n", {"--scoring", "n2"}, "--scoring is 5n2 or n-2sq"},
        {"bad bonus", "ab\n", {"--bonus", "500"}, "--bonus is game, 1000 or none"},
        {"the old word for the game's bonus", "ab\n", {"--bonus", "spec"}, "--bonus is game, 1000 or none"},
        {"a leading space", "ab\n", {"--seed", " 3"}, "--seed takes a whole number from 0"},
        {"a plus sign", "ab\n", {"--budget-ms", "+5"}, "--budget-ms takes a whole number from 0"},
        {"a trailing space", "ab\n", {"--beam-width", "4 "}, "--beam-width takes a whole number from 1"},
        {"a line too long", longLine.c_str(), {}, "a line is at most 4096 characters"},
        {"endless blank lines", manyLines.c_str(), {}, "the board is at most 262144 bytes"},
        {"too many rows", tooTall.c_str(), {}, "a board is at most 64 cells on a side"},
        {"bad strategy", "ab\n", {"--strategy", "best"}, "--strategy is greedy, beam, nmcs or nrpa"},
    };
    for (auto& c : cases) {
        Output r = Solve(c.board, c.args);
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        // The message is matched from its start, so a case may give just the first words of a
        // longer one.
        EXPECT_NE(r.err.find(std::string("tilefall solve: ") + c.message), std::string::npos) << c.name << ": " << r.err;
    }
}

TEST(SolveCommand, HelpIsNotAnError) {
    // An empty board is otherwise an error, so exit code 0 shows that help is answered without
    // one.
    Output r = Solve("", {"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("usage: tilefall solve"), std::string::npos);
}

}  // namespace
}  // namespace tf
