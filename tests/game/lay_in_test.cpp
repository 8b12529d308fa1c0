// The board's lay-in in every mode, the intro panel, the score line by mode,
// the pause button during the lay-in and the camera size, through scenario traces.
#include <gtest/gtest.h>

#include <cmath>

#include "scenario_harness.h"

namespace tf::test {
namespace {

// Plays scenario scripts through RunTrace and checks the trace lines they leave, without touching
// game objects directly. Timing is checked by frame number at 60 frames to the second, so
// something due 1.0 s after a routine that starts on frame 1 is expected on frame 61. The first
// table fixes when each mode's blocks exist, and the flag test builds on those same frames, so the
// two must change together. The remaining tests compare positions, camera size, board text and the
// errors for bad scripts.
struct LayInCase {
    const char* mode;
    // Classic: 4.6 s is 276 frames, so a start on frame 1 puts the blocks on frame 277, the number
    // the flag test below uses.
    double createdAfter;  // seconds from the routine's start
    const char* line1;
    const char* line2;
    const char* line3;  // nullptr: the panel is not shown at all
};

TEST(LayIn, TimingsTextsAndLandingSoundsByMode) {
    const LayInCase cases[] = {
        {"Classic", 4.6, "Stage : 1", "Target Score is", "1000"},
        {"Move", 3.9, "Get Ready", "40 Moves Left", ""},
        {"Timed", 3.9, "Get Ready", "60 Seconds Left", ""},
        {"OneStage", 1.0, nullptr, nullptr, nullptr},
    };
    for (const LayInCase& c : cases) {
        SCOPED_TRACE(c.mode);
        RunResult t = RunTrace(std::string("mode ") + c.mode + "\nscene 1\nwait 8\n");
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        TraceLine start = t.First("routine-start", "routineForLayAllBlocks");
        ASSERT_EQ(start.frame, 1);
        TraceLine laid = t.First("board", "laid 100 blocks");
        // Rounded because 4.6 * 60 or 3.9 * 60 need not come out whole in doubles, and cutting off
        // the fraction could lose a frame.
        EXPECT_EQ(laid.frame, start.frame + std::lround(c.createdAfter * 60));
        // Ten landing sounds, one per row, each 0.3 s after its row started falling.
        auto hits = t.All("sound", "\"Bubble hit ground\"");
        ASSERT_EQ(hits.size(), 10u);
        // Rows start one frame apart and fall for 18 frames (0.3 s * 60): row 0 lands at laid +
        // 18, row 9 at laid + 27.
        for (int j = 0; j < 10; ++j) EXPECT_EQ(hits[static_cast<std::size_t>(j)].frame, laid.frame + j + 18) << "row " << j;
        if (c.line1) {
            EXPECT_EQ(t.Count("text", std::string("\"Line1\" \"") + c.line1 + "\""), 1u);
            EXPECT_EQ(t.Count("text", std::string("\"Line2\" \"") + c.line2 + "\""), 1u);
            EXPECT_EQ(t.Count("sound", "\"pass_2\""), 1u);
            EXPECT_EQ(t.First("sound", "\"pass_2\"").frame, start.frame + 60);
            // Tests for an empty string, so line3 must not be null in a case that has a line1.
            if (*c.line3) {
                EXPECT_EQ(t.Count("text", std::string("\"Line3\" \"") + c.line3 + "\""), 1u);
            } else {
                EXPECT_EQ(t.Count("text", "\"Line3\" \"\""), 0u) << "an empty third line is no change";
            }
        } else {
            EXPECT_EQ(t.Count("text", "\"Line1\""), 0u);
            EXPECT_EQ(t.Count("sound", "\"pass_2\""), 0u);
        }
    }
}

// The first frame from `from` on whose end a state field reads `value`.
long FirstFrameWhere(const std::string& mode, long from, const std::string& field, const std::string& value) {
    // Stops one frame short of `from`, so the first dump in the loop below shows frame `from`
    // itself. The 120 dumps reach from + 119, which bounds how late a change can be found.
    std::string s = "mode " + mode + "\nscene 1\nframes " + std::to_string(from - 1) + "\n";
    for (int i = 0; i < 120; ++i) s += "frames 1\ndump state\n";
    RunResult t = RunTrace(s);
    auto states = t.All("state");
    for (std::size_t i = 0; i < states.size(); ++i)
        if (t.State(field, static_cast<int>(i)) == value) return states[i].frame;
    // No real frame is -1, so a value that never turns up fails the caller's comparison.
    return -1;
}

// Classic and Timed wait another 60 frames after the last row has started: 277 + 9 + 1 + 60 = 347.
// Move and OneStage finish at laid + 10, for Move on frame 245.
TEST(LayIn, FlagsAreHandedBackAsEachModeFinishes) {
    // Frame 1 starts the routine; rows start falling at laid .. laid + 9.
    struct Case { const char* mode; long laid; const char* field; const char* value; long frame; } cases[] = {
        {"Classic", 277, "onProcessing", "False", 277 + 9 + 1 + 60},
        {"Timed", 235, "timedGameStarted", "True", 235 + 9 + 1 + 60},
        {"Timed", 235, "onProcessing", "False", 235 + 9 + 1 + 60},
        {"Move", 235, "onProcessing", "False", 235 + 10},
        {"OneStage", 61, "onProcessing", "False", 61 + 10},
    };
    for (auto& c : cases) {
        EXPECT_EQ(FirstFrameWhere(c.mode, c.laid, c.field, c.value), c.frame) << c.mode << " " << c.field;
        EXPECT_EQ(FirstFrameWhere(c.mode, 2, "onProcessing", "True"), 2) << c.mode;
    }
}

TEST(LayIn, PauseButtonIsRefusedWhileTheBoardLaysIn) {
    // The first click comes at 2 s, about frame 120, well before Move finishes on frame 245; the
    // second comes after 5.5 s. Both are logged, but only the second may open the popup.
    RunResult t = RunTrace("mode Move\nscene 1\nwait 2\nclick Pause Button\nwait 0.5\ndump state\nwait 3\nclick Pause Button\nwait 0.5\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("log", "\"OnPauseButton\""), 2u);
    EXPECT_EQ(t.Count("popup-show"), 1u);
    EXPECT_EQ(t.State("popup", 0), "\"\"");
    EXPECT_EQ(t.State("popup", 1), "\"Pause Popup\"");
}

TEST(LayIn, OneStageShowsOnlyTheScoreBoxInTheModeBoxPlace) {
    RunResult one = RunTrace("mode OneStage\nscene 1\nframes 2\ndump object Mode Box\ndump object Stage Box\ndump object Score Box\n");
    RunResult classic = RunTrace("mode Classic\nscene 1\nframes 2\ndump object Mode Box\n");
    ASSERT_EQ(one.exitCode, 0) << one.errors;
    EXPECT_NE(one.First("object", "\"Mode Box\" hidden").frame, -1);
    EXPECT_NE(one.First("object", "\"Stage Box\" hidden").frame, -1);
    std::string modeBox = classic.First("object", "\"Mode Box\"").detail;
    std::string scoreBox = one.First("object", "\"Score Box\"").detail;
    // Cuts out the text from x up to z, so the object's name and its depth stay out of the
    // comparison.
    auto xy = [](const std::string& d) { return d.substr(d.find(" x="), d.find(" z=") - d.find(" x=")); };
    EXPECT_EQ(xy(scoreBox), xy(modeBox));
}

TEST(LayIn, CameraShowsTheSameWidthOnEveryScreen) {
    // The same width means that camera size times width over height stays constant: 519.84 * 800 /
    // 1280 and 577.6 * 1080 / 1920 are both 324.9.
    RunResult t = RunTrace("screen 800 1280\nmode OneStage\nscene 1\nframes 1\ndump state\n");
    EXPECT_EQ(t.State("camera"), "519.840027");
    RunResult wide = RunTrace("screen 1080 1920\nmode OneStage\nscene 1\nframes 1\ndump state\n");
    EXPECT_EQ(wide.State("camera"), "577.599976");
}

TEST(LayIn, TheSameSeedLaysTheSameBoardAndABoardCommandLaysExactlyIt) {
    RunResult a = RunTrace("seed 42\nmode OneStage\nscene 1\nwait 3\ndump board\n");
    RunResult b = RunTrace("seed 42\nmode OneStage\nscene 1\nwait 3\ndump board\n");
    EXPECT_EQ(a.Board(), b.Board());
    // Each row is the one above shifted by one colour, so a board laid upside down or mirrored
    // would not compare equal.
    std::string rows = "0123401234\n1234012340\n2340123401\n3401234012\n4012340123\n"
                       "0123401234\n1234012340\n2340123401\n3401234012\n4012340123\n";
    RunResult c = RunTrace("mode OneStage\nboard\n" + rows + "scene 1\nwait 3\ndump board\n");
    std::vector<std::string> expected;
    std::istringstream in(rows);
    std::string r;
    while (std::getline(in, r)) expected.push_back(r);
    EXPECT_EQ(c.Board(), expected);
}

TEST(Scenario, BadLinesStopWithTheirLineNumber) {
    struct Case { const char* text; const char* message; } cases[] = {
        {"seed 1\nfly away\n", "line 2: unknown command 'fly'"},
        {"mode Sometimes\n", "line 1: unknown mode"},
        {"frames -3\n", "line 1: bad frame count"},
        {"scene 1\nclick Nothing Here\n", "line 2: no visible button or toggle named 'Nothing Here'"},
        {"board\n0123401234\n", "board needs ten rows"},
        {"colors 0129\n", "colour digits are 0 to 4"},
    };
    for (auto& c : cases) {
        RunResult t = RunTrace(c.text);
        EXPECT_EQ(t.exitCode, 2) << c.text;
        // Only part of the error text has to match, so wording around the message may change
        // freely.
        EXPECT_NE(t.errors.find(c.message), std::string::npos) << t.errors;
    }
}

}  // namespace
}  // namespace tf::test
