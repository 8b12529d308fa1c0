// The selection's look: an outline along the group's outer edge, the status line
// under the board, and the shake that tells a lone block cannot pop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/selection_marker.h"
#include "platform/render/draw_list.h"
#include "game_fixture.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {

SelectionMarker* Marker(GameFixture& g) { return g.engine.FindObjectOfType<SelectionMarker>(); }

// The outline's bars on screen: the dark rims (one per unit edge) or the light lines.
std::vector<SpriteRenderer*> Bars(GameFixture& g, bool light) {
    std::vector<SpriteRenderer*> out;
    GameObject* root = g.engine.Find("Selection Outline");
    if (!root) return out;
    for (SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>(false))
        if (r->gameObject()->name() == (light ? "Outline Light" : "Outline Edge")) out.push_back(r);
    return out;
}
int VisibleEdges(GameFixture& g) { return static_cast<int>(Bars(g, false).size()); }

// A board of red and purple stripes (no group anywhere but the ones a case adds).
std::vector<std::string> Stripes() {
    std::vector<std::string> rows;
    for (int r = 0; r < 10; ++r) {
        std::string row;
        for (int c = 0; c < 10; ++c) row += (r + c) % 2 ? '3' : '2';
        rows.push_back(row);
    }
    return rows;
}
std::vector<std::string> With(std::vector<std::string> rows, std::initializer_list<std::pair<int, int>> greens) {
    for (auto [x, y] : greens) rows[static_cast<std::size_t>(9 - y)][static_cast<std::size_t>(x)] = '1';
    return rows;
}

struct OutlineCase {
    const char* name;
    std::vector<std::pair<int, int>> greens;
    int tapX, tapY;
    int edges;  // unit edges on the group's outer boundary
};

class OutlineTest : public testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineTest, FollowsTheGroupsOuterEdgeOnly) {
    const OutlineCase& c = GetParam();
    GameFixture g;
    std::vector<std::string> rows = Stripes();
    for (auto [x, y] : c.greens) rows[static_cast<std::size_t>(9 - y)][static_cast<std::size_t>(x)] = '1';
    g.SetBoard(rows);
    g.main->OnClick(c.tapX, c.tapY);
    g.Frames(2);
    EXPECT_EQ(VisibleEdges(g), c.edges);
    EXPECT_EQ(Marker(g)->tag->text(), SelectionMarker::TagText(static_cast<int>(c.greens.size())));
}

INSTANTIATE_TEST_SUITE_P(Shapes, OutlineTest,
                         testing::Values(OutlineCase{"Pair", {{0, 0}, {1, 0}}, 0, 0, 6},
                                         OutlineCase{"Ell", {{2, 2}, {3, 2}, {3, 3}}, 2, 2, 8},
                                         OutlineCase{"Plus", {{5, 5}, {4, 5}, {6, 5}, {5, 6}, {5, 4}}, 5, 5, 12},
                                         OutlineCase{"Square", {{7, 7}, {8, 7}, {7, 8}, {8, 8}}, 8, 8, 8},
                                         OutlineCase{"Lone", {{4, 1}}, 4, 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SelectionMarker, StatusLineNamesTheGroupAndItsWorth) {
    EXPECT_EQ(SelectionMarker::TagText(5), "5 blocks \xC2\xB7 +125");
    EXPECT_EQ(SelectionMarker::TagText(2), "2 blocks \xC2\xB7 +20");
    EXPECT_EQ(SelectionMarker::TagText(1), "1 block \xC2\xB7 cannot pop");
    EXPECT_EQ(SelectionMarker::TagText(0), "");
}

TEST(SelectionMarker, ScenarioTraceShowsTheTagOfAGroupOfFive) {
    std::string board;
    for (const std::string& r : With(Stripes(), {{5, 5}, {4, 5}, {6, 5}, {5, 6}, {5, 4}})) board += r + "\n";
    RunResult t = RunTrace("mode OneStage\nboard\n" + board + "scene 1\nwait 2\ntap 5 5\nframes 3\ntap 0 0\nframes 3\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("text", "\"Selection Tag\" \"5 blocks \xC2\xB7 +125\""), 1u);
    // Moving the selection to a lone corner block says it cannot pop.
    EXPECT_EQ(t.Count("text", "\"Selection Tag\" \"1 block \xC2\xB7 cannot pop\""), 1u);
}

TEST(SelectionMarker, OutlineLeavesWithThePoppedGroupAndTheHintReturns) {
    GameFixture g;
    g.SetBoard(With(Stripes(), {{0, 9}, {1, 9}}));
    g.main->OnClick(0, 9);
    g.Frames(2);
    ASSERT_EQ(VisibleEdges(g), 6);
    g.main->OnClick(0, 9);
    // While the pair pops, its last block is still selected for a frame or two: no
    // "1 block" line and no shake for a block on its way out.
    std::vector<std::string> seen;
    for (int i = 0; i < 90; ++i) {
        g.Frames(1);
        seen.push_back(Marker(g)->tag->text());
    }
    for (const std::string& s : seen) EXPECT_NE(s, SelectionMarker::TagText(1));
    EXPECT_EQ(VisibleEdges(g), 0);
}

// The largest sideways shift of a block's picture over the next frames.
float MaxShake(GameFixture& g, Block* b, int frames) {
    float most = 0;
    for (int i = 0; i < frames; ++i) {
        g.Frames(1);
        most = std::max(most, std::fabs(b->renderer()->DrawPivot().x * 64));
    }
    return most;
}

TEST(SelectionMarker, LoneBlockShakesOnSelectAndOnTheSilentSecondTapThenRestsInPlace) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "reduced motion" : "full motion");
        GameFixture g;
        g.SetBoard(With(Stripes(), {{4, 1}}));
        Marker(g)->reducedMotion = calm;
        Block* b = g.main->BlockAt(4, 1);
        const Vec3 rest = b->gameObject()->position();
        g.main->OnClick(4, 1);
        float first = MaxShake(g, b, 30);
        EXPECT_EQ(b->renderer()->DrawPivot().x, 0.0f) << "the picture is back in its cell";
        g.main->OnClick(4, 1);  // cannot pop: nothing happens to the board
        float second = MaxShake(g, b, 30);
        EXPECT_EQ(b->state(), Block::StateType::STATE_SELECTED);
        EXPECT_EQ(b->gameObject()->position(), rest) << "the block object itself never moves";
        EXPECT_EQ(b->renderer()->DrawPivot().x, 0.0f);
        if (calm) {
            EXPECT_GT(first, 0.2f);
            EXPECT_LE(first, 1.5f);
            EXPECT_LE(second, 1.5f);
        } else {
            EXPECT_GT(first, 3.0f);
            EXPECT_GT(second, 3.0f);
        }
    }
}

TEST(SelectionMarker, PulseSettlesSoAnIdleSelectionStopsRedrawing) {
    GameFixture g;
    g.SetBoard(With(Stripes(), {{0, 0}, {1, 0}}));
    g.main->OnClick(0, 0);
    g.Frames(3);
    std::vector<SpriteRenderer*> lights = Bars(g, true);
    ASSERT_EQ(lights.size(), 6u);
    EXPECT_LT(lights.front()->color().a, 1.0f) << "pulsing just after the selection";
    g.Frames(static_cast<int>(SelectionMarker::kPulseSeconds * 60) + 2);
    for (SpriteRenderer* r : Bars(g, true)) EXPECT_EQ(r->color().a, 1.0f);
}

// Counts the frames the engine hands to a back end.
struct CountingRenderer : Renderer {
    int frames = 0;
    void Render(const DrawList&) override { ++frames; }
    bool SavePng(const std::string&, std::string&) override { return false; }
};

TEST(SelectionMarker, ARestingSelectionDrawsNothing) {
    GameFixture g;
    CountingRenderer counter;
    g.engine.SetRenderer(&counter);
    g.SetBoard(With(Stripes(), {{0, 0}, {1, 0}}));
    g.Frames(120);  // the hint has settled too
    g.main->OnClick(0, 0);
    g.Frames(10);
    EXPECT_GT(counter.frames, 0) << "the new selection and its pulse are drawn";
    g.Frames(static_cast<int>(SelectionMarker::kPulseSeconds * 60));
    counter.frames = 0;
    g.Frames(120);
    EXPECT_EQ(counter.frames, 0) << "two idle seconds with a group selected";
    g.engine.SetRenderer(nullptr);
}

}  // namespace
}  // namespace tf::test
