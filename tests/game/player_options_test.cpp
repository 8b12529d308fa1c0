// What the player chooses and is told outside the rules: the how-to-play guide
// (once by itself, then from the "?" button), the options that survive a restart,
// and the game-over popup's best line.
#include <gtest/gtest.h>

#include <string>

#include "effects/selection_marker.h"
#include "frontend/play_options.h"
#include "game_fixture.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {

TEST(Guide, OpensByItselfOnTheFirstRunOnlyAndFromTheHelpButtonAlways) {
    // Both runs are given this one folder, so the second starts with what the first left there.
    TempDir dir("guide");
    const std::string title = "scene 0\nwait 2\n";
    // The key has to be deleted before the scene loads, because a scenario otherwise starts as if
    // the guide had been seen.
    RunResult first = RunTrace("store-delete guide_shown\n" + title, dir.path.string());
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.Count("popup-show", "\"Guide Popup\""), 1u);
    EXPECT_EQ(first.Count("store-set", "\"guide_shown\" 1"), 1u);

    RunResult second = RunTrace(title + "click Help Button\nwait 1\n", dir.path.string());
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    auto shown = second.All("popup-show", "\"Guide Popup\"");
    ASSERT_EQ(shown.size(), 1u) << "only the button opens it on a second run";
    // The title waits 2 seconds before the click, so a guide that opened by itself would carry an
    // earlier time.
    EXPECT_GE(shown[0].time, 2.0);
}

// A scenario's store counts as an earlier run: no guide unless asked for.
TEST(Guide, ScenarioRunsStartAsSeenUnlessTheKeyIsDeleted) {
    RunResult seen = RunTrace("scene 0\nwait 2\n");
    ASSERT_EQ(seen.exitCode, 0) << seen.errors;
    EXPECT_EQ(seen.Count("popup-show", "\"Guide Popup\""), 0u);
    // The mark that makes a scenario count as seen leaves no store-set line, and a title that
    // opens no guide writes nothing either.
    EXPECT_EQ(seen.Count("store-set"), 0u);
    RunResult first = RunTrace("store-delete guide_shown\nscene 0\nwait 2\n");
    EXPECT_EQ(first.Count("popup-show", "\"Guide Popup\""), 1u);
}

// The clicks go from card 1 to 2, back to 1, then to 2 and 3, and the last one closes. The third
// card is reached once, so its "Got it!" label is written once.
TEST(Guide, PagesThroughThreeCardsAndTheLastButtonCloses) {
    RunResult t = RunTrace("store-delete guide_shown\nscene 0\nwait 1.5\nclick Guide Next\nclick Guide Back\n"
                           "click Guide Next\nclick Guide Next\nframes 1\nclick Guide Next\nwait 0.5\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("text", "\"Label\" \"Got it!\""), 1u);
    EXPECT_EQ(t.Count("popup-close", "\"Guide Popup\""), 1u);
}

// The first card has nothing before it: no Back button, so the keyboard's focus
// opens on Next; from the second card on, Back is there.
TEST(Guide, TheFirstCardHasNoBackButtonAndTheFocusOpensOnNext) {
    // The two dumps stand on either side of the step to the second card: tab shows the ring on
    // Next, enter presses it, and one frame passes before Back is looked up again.
    RunResult t = RunTrace("scene 0\nwait 1\nclick Help Button\nwait 0.5\ndump object Guide Back\nkey tab\n"
                           "key enter\nframes 1\ndump object Guide Back\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    auto backs = t.All("object", "\"Guide Back\"");
    ASSERT_EQ(backs.size(), 2u);
    EXPECT_NE(backs[0].detail.find("hidden-or-missing"), std::string::npos) << backs[0].detail;
    EXPECT_EQ(t.First("focus").detail, "\"Guide Next\"");
    EXPECT_NE(backs[1].detail.find("active=True"), std::string::npos) << backs[1].detail;
}

TEST(Options, ShapesAndReducedMotionSurviveARestart) {
    TempDir dir("options");
    const std::string open = "scene 0\nwait 1\nclick Settings Button\nwait 0.5\n";
    RunResult first = RunTrace(open + "click Shapes checkbox\nclick Motion checkbox\nframes 1\n", dir.path.string());
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.Count("store-set", "\"option_shapesOnBlocks\" 1"), 1u);
    EXPECT_EQ(first.Count("store-set", "\"option_reducedMotion\" 1"), 1u);

    // The next program run reads them back: a click now switches each off.
    RunResult second = RunTrace("scene 0\nwait 1\nclick Settings Button\nwait 0.5\nclick Shapes checkbox\n"
                            "click Motion checkbox\nframes 1\n",
                            dir.path.string());
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    // A checkbox stores the opposite of its current state. Had the second run started with the
    // options off, these clicks would have stored 1 again.
    EXPECT_EQ(second.Count("store-set", "\"option_shapesOnBlocks\" 0"), 1u);
    EXPECT_EQ(second.Count("store-set", "\"option_reducedMotion\" 0"), 1u);
}

// Reduced motion thins and shortens the particle bursts and calms the selection.
TEST(Options, ReducedMotionCalmsTheBurstsAndTheSelection) {
    GameFixture normal;
    // The option goes in as a stored value when the fixture is made, as if an earlier run had
    // chosen it. The other fixture keeps the defaults for comparison.
    GameFixture calm(GameMode::OneStage, 540, 960, {{PlayOptions::kReducedMotionKey, 1}});
    // The plus turns each lambda into a plain function pointer. The lambdas have three different
    // types otherwise, and the loop could not hold them in one list.
    for (auto pick : {+[](Main* m) { return m->bubbleFxPrefab; }, +[](Main* m) { return m->excellentPsPrefab; },
                      +[](Main* m) { return m->clearedPsPrefab; }}) {
        ParticleSystem* a = pick(normal.main)->GetComponent<ParticleSystem>();
        ParticleSystem* b = pick(calm.main)->GetComponent<ParticleSystem>();
        SCOPED_TRACE(pick(normal.main)->name());
        EXPECT_LT(b->burstCount, a->burstCount);
        EXPECT_LT(b->lifetimeMax, a->lifetimeMax);
        EXPECT_LT(b->speedMax, a->speedMax);
        EXPECT_LE(b->lifetimeMax, 1.0f) << "a calm burst is over well within its effect's life";
    }
    EXPECT_FALSE(normal.engine.FindObjectOfType<SelectionMarker>()->reducedMotion);
    EXPECT_TRUE(calm.engine.FindObjectOfType<SelectionMarker>()->reducedMotion);
}

// The whole trace of a game (sounds, texts, routines, store, every frame number) is the
// same with either option on: neither changes a rule, a timing or a random draw.
TEST(Options, NeitherOptionChangesAnythingThePlayDependsOn) {
    // The fixed seed makes the runs comparable, and 70 of autoplay is long enough for the timed
    // game to reach its end.
    const std::string game = "seed 9\nmode Timed\nscene 1\nwait 5\nautoplay 70\n";
    // Flattens a trace into text of frame, kind and detail, one line each. Lines that name an
    // option key are left out, since storing the option is the one difference allowed between the
    // runs.
    auto withoutOptionLines = [](const RunResult& t) {
        std::string out;
        for (const TraceLine& l : t.lines)
            if (l.detail.find("option_") == std::string::npos)
                out += std::to_string(l.frame) + " " + l.kind + " " + l.detail + "\n";
        return out;
    };
    RunResult plain = RunTrace(game);
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    // Makes sure the comparison covers a whole game up to its game-over popup, not two runs that
    // stopped early in the same way.
    ASSERT_GT(plain.Count("popup-show", "\"Game Over Popup\""), 0u);
    for (const char* key : {PlayOptions::kReducedMotionKey, PlayOptions::kShapesKey}) {
        SCOPED_TRACE(key);
        // The option is stored before the game's own lines, so it is already set when the scene
        // loads.
        RunResult t = RunTrace(std::string("store-set ") + key + " 1\n" + game);
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        EXPECT_EQ(withoutOptionLines(t), withoutOptionLines(plain));
    }
}

TEST(Options, ShapesOnBlocksGiveEveryBlockItsSymbolPicture) {
    GameFixture plain;
    GameFixture shapes(GameMode::OneStage, 540, 960, {{PlayOptions::kShapesKey, 1}});
    // Pointers to members let one loop body read the same block template from both fixtures,
    // colour by colour.
    for (GameObject* Main::*tpl : {&Main::block_blue, &Main::block_green, &Main::block_purple, &Main::block_red,
                                     &Main::block_yellow}) {
        Block* a = (plain.main->*tpl)->GetComponent<Block>();
        Block* b = (shapes.main->*tpl)->GetComponent<Block>();
        EXPECT_EQ(a->normalSprite->name.find("Symbol"), std::string::npos);
        EXPECT_NE(b->normalSprite->name.find("Symbol"), std::string::npos);
        EXPECT_NE(b->selectedSprite->name.find("Symbol"), std::string::npos);
        // Only the picture may change; the colour the block counts as stays the same.
        EXPECT_EQ(b->colorType, a->colorType);
    }
}

// One pair at the top of a checkerboard: the Classic board ends at 20 points.
std::string PairThenEnd(const std::string& storedBest) {
    // The first line is the top row, so the pair of 0s lies at columns 0 and 1 of row 9, where the
    // taps land. The rows below alternate 1 and 2 in opposite phase, so with the pair gone no two
    // neighbours are equal and no move is left.
    std::string board = "0012121212\n";
    for (int r = 1; r < 10; ++r) board += (r % 2) ? "2121212121\n" : "1212121212\n";
    // The stored best is written before the scene loads. With storedBest empty the line is left
    // out, and the run starts with no best set by the scenario.
    return (storedBest.empty() ? "" : "store-set bestScore_classic " + storedBest + "\n") + "mode Classic\nboard\n" + board +
           "scene 1\nwait 6.5\ntap 0 9\ntap 0 9\nwait 13\ndump object New Best\n";
}

// The score is 20 in each case, so only the best stored beforehand decides the line shown and
// whether the ribbon appears.
struct BestLineCase {
    const char* stored;
    const char* bestLine;
    bool newBest;
};

class GameOverBestTest : public testing::TestWithParam<BestLineCase> {};

TEST_P(GameOverBestTest, ShowsTheModesBestAndNewBestOnlyWhenEarned) {
    const BestLineCase& c = GetParam();
    RunResult t = RunTrace(PairThenEnd(c.stored));
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("popup-show", "\"Game Over Popup\""), 1u);
    EXPECT_EQ(t.Last("text", "\"Best Score\"").detail, std::string("\"Best Score\" \"") + c.bestLine + "\"");
    TraceLine ribbon = t.Last("object", "\"New Best\"");
    // The dump marks an object that is not on show as hidden-or-missing, so the absence of that
    // mark must agree with newBest in both directions.
    EXPECT_EQ(ribbon.detail.find("hidden-or-missing") == std::string::npos, c.newBest) << ribbon.detail;
}

// Against a score of 20, a stored 10 is beaten and gives way to 20 with the ribbon. A stored 20 is
// only equalled, which earns no ribbon, and a stored 100 stays on show as the best.
INSTANTIATE_TEST_SUITE_P(Bests, GameOverBestTest,
                         testing::Values(BestLineCase{"", "BEST 20", true}, BestLineCase{"10", "BEST 20", true},
                                         BestLineCase{"20", "BEST 20", false}, BestLineCase{"100", "BEST 100", false}));

}  // namespace
}  // namespace tf::test
