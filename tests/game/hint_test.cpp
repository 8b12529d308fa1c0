// The hint: which group it rings, what an assisted game keeps out of the best
// scores and the leaderboards, and the results that must not be shown.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/hint.h"
#include "game_fixture.h"
#include "scenario_harness.h"
#include "scenes/game_scene.h"

namespace tf::test {
namespace {

// Empty rows above a bottom row.
std::vector<std::string> BottomRow(const std::string& row) {
    // SetBoard reads rows top first, so nine empty rows followed by the given one put it at y = 0.
    // The row needs a character for every column, because SetBoard indexes each of them.
    std::vector<std::string> rows(9, "..........");
    rows.push_back(row);
    return rows;
}

// Orders cells by row, then column, so two groups compare equal whatever order their cells were
// collected in.
std::vector<Index> Sorted(std::vector<Index> cells) {
    std::sort(cells.begin(), cells.end(), [](Index a, Index b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    return cells;
}

struct HintCase {
    const char* what;
    std::vector<std::string> board;
    // Written column first, with row 0 at the bottom: {3, 0} is the fourth cell of the bottom row.
    std::vector<Index> expected;  // the ringed group; none when empty
};

class HintOnKnownBoard : public testing::TestWithParam<HintCase> {};

TEST_P(HintOnKnownBoard, RingsTheGroupOfTheBestLine) {
    const HintCase& c = GetParam();
    GameFixture f(GameMode::OneStage);
    f.SetBoard(c.board);
    Hint* hint = f.main->gameObject()->GetComponent<Hint>();
    ASSERT_NE(hint, nullptr);
    hint->Ask();
    // Ask only starts the search. Waiting lets it finish, and the frame after that delivers the
    // result on the main thread; without that frame the hint would still be pending.
    HintWorker::WaitForAll();
    f.Frames(1);

    EXPECT_FALSE(hint->pending());
    EXPECT_EQ(Sorted(hint->shown()), Sorted(c.expected));
    EXPECT_EQ(f.engine.FindAll("Hint Outline").size(), c.expected.size());
    EXPECT_EQ(f.main->assisted, !c.expected.empty()) << "only a hint shown marks the game";
    // What is ringed is a group the player can pop.
    if (!c.expected.empty()) {
        const Index first = hint->shown().front();
        EXPECT_GE(f.main->BoardModel().Group(first.row, first.col).size(), 2u);
    }
}

// A group of n blocks pays 5 * n * n: 20 for two, 45 for three, 180 for six. In the first board,
// popping columns 3 and 4 empties them and the columns close up, so the threes at 0-2 and 5-7
// become one group of six.
INSTANTIATE_TEST_SUITE_P(
    Boards, HintOnKnownBoard,
    testing::Values(
        // The biggest groups are the blue threes, but popping the green pair first
        // joins them into six blocks: 20 + 180 + 20 beats 45 + 45 + 20 + 20.
        HintCase{"pair that joins two threes", BottomRow("0001100022"), {{3, 0}, {4, 0}}},
        HintCase{"the one group there is", BottomRow("0121233401"), {{5, 0}, {6, 0}}},
        HintCase{"no group of two", BottomRow("0121230401"), {}}),
    [](const testing::TestParamInfo<HintCase>& i) {
        // Test names may not contain spaces, so "no group of two" becomes "no_group_of_two".
        std::string n = i.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(Hint, TheOutlineGoesWhenTheBoardChanges) {
    GameFixture f(GameMode::OneStage);
    f.SetBoard(BottomRow("0001100022"));
    Hint* hint = f.main->gameObject()->GetComponent<Hint>();
    hint->Ask();
    HintWorker::WaitForAll();
    f.Frames(1);
    ASSERT_EQ(hint->shown().size(), 2u);
    // A pop takes two clicks on the same cell. Column 8 holds the first of the two 2s, a group
    // other than the ringed one, so the outline has to go even though its own cells were not
    // popped.
    f.main->OnClick(8, 0);
    f.main->OnClick(8, 0);  // pops the red pair instead
    f.Frames(1);
    EXPECT_TRUE(hint->shown().empty());
    EXPECT_TRUE(f.engine.FindAll("Hint Outline").empty());
    EXPECT_TRUE(f.main->assisted) << "the game stays assisted";
}

TEST(Hint, AResultForAnOlderBoardIsDropped) {
    GameFixture f(GameMode::OneStage);
    f.SetBoard(BottomRow("0001100022"));
    Recorder trace(f.engine);
    Hint* hint = f.main->gameObject()->GetComponent<Hint>();
    // The result can only arrive in a frame, and none runs before both clicks are done. The board
    // has therefore changed by delivery time, however quickly the search finishes.
    hint->Ask();
    // The red pair pops while the search runs.
    f.main->OnClick(8, 0);
    f.main->OnClick(8, 0);
    HintWorker::WaitForAll();
    f.Frames(1);
    EXPECT_FALSE(hint->pending()) << "the button works again";
    EXPECT_TRUE(hint->shown().empty());
    // The player saw no hint, so the dropped result must not cost them their record.
    EXPECT_FALSE(f.main->assisted);
    EXPECT_EQ(trace.Count("hint", "dropped stale"), 1u);
}

TEST(Hint, AResultForASceneThatIsGoneFindsNoOne) {
    GameFixture f(GameMode::OneStage);
    f.SetBoard(BottomRow("0001100022"));
    Recorder trace(f.engine);
    f.main->gameObject()->GetComponent<Hint>()->Ask();
    HintWorker::WaitForAll();  // the result waits in the engine's queue
    // Loading the title before the next frame means the queued result is delivered after its scene
    // has gone. f.main belongs to that scene and must not be used from here on.
    f.engine.LoadSceneNow(scenes::kTitleScene);
    f.Frames(2);
    EXPECT_EQ(trace.Count("hint", "shown"), 0u);
    EXPECT_TRUE(f.engine.FindAll("Hint Outline").empty());
}

TEST(Hint, OnlyClassicAndOneStageOfferIt) {
    for (GameMode mode : {GameMode::Classic, GameMode::OneStage, GameMode::Move, GameMode::Timed}) {
        // The mode is read when the scene is built, so each one needs a fixture of its own.
        GameFixture f(mode);
        f.Frames(2);
        GameObject* button = f.main->gameObject()->GetComponent<Hint>()->button;
        EXPECT_EQ(button->activeSelf(), mode == GameMode::Classic || mode == GameMode::OneStage) << ModeName(mode);
    }
}

// A board whose top rows are one blue group over rows with no group: one pop ends it.
std::string OnePopBoard(int blueRows = 1) {
    // Below the blue rows, 1s and 2s alternate along each row and swap from one row to the next,
    // so no two neighbours match. One blue row pays 500 for its ten blocks; two pay 2000 for
    // twenty.
    std::string rows;
    for (int r = 0; r < 10; ++r) rows += r < blueRows ? "0000000000\n" : r % 2 ? "2121212121\n" : "1212121212\n";
    return rows;
}

struct AssistCase {
    const char* mode;
    bool hint;
};

class AssistedGame : public testing::TestWithParam<AssistCase> {};

TEST_P(AssistedGame, KeepsNoBestScoreAndSubmitsNothing) {
    const AssistCase& c = GetParam();
    const std::string key = std::string(c.mode) == "Classic" ? "bestScore_classic" : "bestScore_1stage";
    RunResult t = RunTrace(std::string("signed-in true\nstore-set ") + key + " 10\nmode " + c.mode + "\nboard\n" +
                           OnePopBoard() + "scene 1\nwait 6\n" + (c.hint ? "hint\nframes 1\ndump state\n" : "") +
                           "tap 0 9\ntap 0 9\nwait 15\ndump state\ndump object Game Over Popup/Assisted\n" +
                           "dump object Game Over Popup/New Best\ndump stats " + c.mode + "\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    // Nor does it count in the statistics: not as the mode's best, not at all.
    EXPECT_EQ(t.Field("stats", "best"), c.hint ? "0" : "500");
    EXPECT_EQ(t.Field("stats", "played"), c.hint ? "0" : "1");
    ASSERT_EQ(t.State("popup"), "\"Game Over Popup\"") << "the game has ended";
    const bool bestWritten = t.Count("store-set", "\"" + key + "\"") > 0;
    const bool submitted = t.Count("sdk", "games.ReportScore") > 0;
    EXPECT_EQ(bestWritten, !c.hint);
    EXPECT_EQ(submitted, !c.hint);
    EXPECT_EQ(t.State("assisted"), c.hint ? "True" : "");
    const std::string mark = t.First("object", "\"Game Over Popup/Assisted\"").detail;
    EXPECT_EQ(mark.find("hidden-or-missing") == std::string::npos, c.hint) << mark;
    // The popup's best line and ribbon: the pop of ten beats the stored 10 only unassisted.
    EXPECT_EQ(t.Last("text", "\"Best Score\"").detail, std::string("\"Best Score\" \"BEST ") + (c.hint ? "10" : "500") + "\"");
    const std::string ribbon = t.Last("object", "\"Game Over Popup/New Best\"").detail;
    EXPECT_EQ(ribbon.find("hidden-or-missing") == std::string::npos, !c.hint) << ribbon;
    if (c.hint) {
        EXPECT_EQ(t.State("hint", 0), "0,9/10") << "the only group on the board";
        EXPECT_EQ(t.State("best"), "10") << "the score line's best stays the stored one";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AssistedGame,
                         testing::Values(AssistCase{"OneStage", true}, AssistCase{"OneStage", false},
                                         AssistCase{"Classic", true}, AssistCase{"Classic", false}),
                         [](const testing::TestParamInfo<AssistCase>& i) {
                             return std::string(i.param.mode) + (i.param.hint ? "_WithHint" : "_WithoutHint");
                         });

TEST(AssistedGame, AContinuedClassicRunStaysAssisted) {
    // All three runs share this directory, which is how the saved run reaches the later ones.
    TempDir dir("hint-continue");
    // A hint, a pop of twenty that clears the first stage, then back to the title
    // in the second: a run that can be continued.
    RunResult first = RunTrace("mode Classic\nboard\n" + OnePopBoard(2) + "scene 1\nwait 6\nhint\nframes 1\n" +
                                   "tap 0 9\ntap 0 9\nwait 20\ndump state\nclick Pause Button\nclick Home Button\nwait 3\n",
                               dir.path.string());
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // The twenty blocks pay 2000, past the first stage's target of 1000.
    ASSERT_EQ(first.State("stage"), "2") << first.text;
    // This run never asks for a hint, so its assisted state can only come from what the first run
    // saved.
    RunResult later = RunTrace("mode Classic\ncontinue true\nscene 1\nwait 6\ndump state\n", dir.path.string());
    ASSERT_EQ(later.exitCode, 0) << later.errors;
    EXPECT_EQ(later.State("stage"), "2");
    EXPECT_EQ(later.State("assisted"), "True");
    // This has to come last, because starting afresh deletes the saved mark that the continued run
    // relies on.
    RunResult fresh = RunTrace("mode Classic\ncontinue false\nscene 1\nwait 6\ndump state\n", dir.path.string());
    ASSERT_EQ(fresh.exitCode, 0) << fresh.errors;
    EXPECT_EQ(fresh.State("assisted"), "") << "a new run starts unassisted";
    EXPECT_EQ(fresh.Count("store-delete", "\"classic_assisted\""), 1u);
}

TEST(ScenarioRunner, KeyHAsksForAHint) {
    RunResult t = RunTrace("mode OneStage\nboard\n" + OnePopBoard() + "scene 1\nwait 3\nkey h\nframes 1\ndump state\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    // The key must ask exactly once, and the ringed group must match the one the hint command
    // gives on the same board.
    EXPECT_EQ(t.Count("hint", "asked"), 1u);
    EXPECT_EQ(t.State("hint"), "0,9/10");
}

}  // namespace
}  // namespace tf::test
