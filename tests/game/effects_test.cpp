// The effects of play: bubble bursts, flying score numbers that carry points into
// the score, the group's big total, and praise for big groups.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game_fixture.h"
#include "scenario_harness.h"
#include "trace_log.h"
#include "platform/core/trace.h"

namespace tf::test {
namespace {


// A fixture whose own lay-in has finished, with an empty board.
struct Quiet : GameFixture {
    // Two hundred frames, about 3.3 s at 60 a second, run before the test body starts, so the
    // sounds, routines and objects a test counts come from its own calls.
    explicit Quiet(GameMode mode = GameMode::OneStage) : GameFixture(mode) {
        SetBoard(std::vector<std::string>(10, "0101010101"));
        Frames(200);
    }
};

// The cases sit on both sides of each threshold: under 8 blocks gives no praise, 8 to 11 Good, 12
// to 15 Excellent, 16 to 19 Awesome, and 20 or more Unbelievable.
TEST(Praise, GroupSizesChooseThePraise) {
    Quiet f;
    Main& m = *f.main;
    // The second 7 follows the 20 on purpose: a group without praise must leave the old sprite in
    // place and the picture hidden, even after an earlier praise has set both.
    struct Case { int n; const Sprite* sprite; } cases[] = {
        {7, nullptr}, {1, nullptr}, {8, &m.goodSprite}, {11, &m.goodSprite}, {12, &m.excellentSprite},
        {15, &m.excellentSprite}, {16, &m.awesomeSprite}, {19, &m.awesomeSprite}, {20, &m.unbelievableSprite},
        {7, nullptr}, {45, &m.unbelievableSprite},
    };
    GameObject* picture = m.extraPopImageGo->gameObject();
    for (auto& c : cases) {
        SCOPED_TRACE(c.n);
        // A new Recorder for each case starts the counts afresh, so "exactly one sound" is not
        // upset by the praise of the case before.
        Recorder rec(f.engine);
        const Sprite before = m.extraPopImageGo->sprite();
        const std::size_t objects = f.engine.objectCount();
        m.StartCoroutine(m.ShowGoodPopEffect(c.n));
        // 29 frames are 0.48 s and the two more below make 0.52 s, so the checks stand on either
        // side of the 0.5 s delay.
        f.Frames(29);
        EXPECT_EQ(rec.Count("sound", "\"Good audio\""), 0u) << "nothing before 0.5 s";
        EXPECT_FALSE(picture->activeSelf());
        f.Frames(2);
        if (c.sprite) {
            EXPECT_EQ(rec.Count("sound", "\"Good audio\""), 1u);
            EXPECT_EQ(rec.Count("routine-start", "\"routineForGoodTextEffect\""), 1u);
            EXPECT_TRUE(picture->activeSelf());
            EXPECT_EQ(m.extraPopImageGo->sprite(), *c.sprite);
            EXPECT_GT(f.engine.objectCount(), objects) << "the praise burst";
        } else {
            EXPECT_EQ(rec.Count("sound"), 0u);
            EXPECT_EQ(rec.Count("routine-start"), 0u);
            EXPECT_FALSE(picture->activeSelf());
            EXPECT_EQ(m.extraPopImageGo->sprite(), before);
            EXPECT_EQ(f.engine.objectCount(), objects) << "no praise burst";
        }
        // The animation takes 2.5 s; 200 frames are 3.3 s, so the next case starts with the
        // picture hidden and no routine still running it.
        f.Frames(200);
        EXPECT_FALSE(picture->activeSelf()) << "idle and hidden after the animation";
    }
}

TEST(Praise, ThePictureBlinksFiveTimesThenStaysAndFades) {
    Quiet f;
    Main& m = *f.main;
    GameObject* picture = m.extraPopImageGo->gameObject();
    m.showGoodTextEffect("Excellent");
    EXPECT_EQ(m.extraPopImageGo->sprite(), m.excellentSprite);
    EXPECT_TRUE(picture->activeSelf());
    // The picture starts ten times too large and shrinks to its own size, which the sample at
    // frame 15 (0.25 s) finds done.
    EXPECT_EQ(picture->localScale().x, 10.0f);
    // Sampled at frame k (k / 60 s): visible at 0, 0.2, 0.4, 0.6, 0.8 for 0.1 s each, and from 1.0 on.
    struct Sample { int k; bool shown; } samples[] = {{3, true}, {9, false}, {15, true}, {21, false}, {27, true},
                                                     {33, false}, {39, true}, {45, false}, {51, true}, {57, false},
                                                     {63, true}, {88, true}, {144, true}, {156, false}};
    // The sample frames count from the start of the animation, so only the difference is run:
    // after frame 3, the sample at 9 runs six more.
    int at = 0;
    for (auto s : samples) {
        f.Frames(s.k - at);
        at = s.k;
        EXPECT_EQ(picture->activeSelf(), s.shown) << "frame " << s.k;
        if (s.k == 15) {
            EXPECT_FLOAT_EQ(picture->localScale().x, 1.0f) << "zoomed in over 0.2 s";
        }
        if (s.k == 88) {
            EXPECT_FLOAT_EQ(m.extraPopImageGo->color().a, 1.0f) << "not fading before 1.5 s";
        }
        // Frame 144 is 2.4 s, nine tenths of the way through the fade: faint by now, but not yet
        // gone.
        if (s.k == 144) {
            EXPECT_GT(m.extraPopImageGo->color().a, 0.0f);
            EXPECT_LT(m.extraPopImageGo->color().a, 0.5f) << "fading out from 1.5 s to 2.5 s";
        }
    }
    // Any other word keeps the sprite but still restarts the animation.
    m.showGoodTextEffect("Nice");
    // The animation before had faded out and hidden the picture by frame 156, so a shown picture
    // at full alpha proves that the restart resets both.
    EXPECT_EQ(m.extraPopImageGo->sprite(), m.excellentSprite);
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_FLOAT_EQ(m.extraPopImageGo->color().a, 1.0f);
}

// A second praise must stop the routine of the first; two running together would both switch the
// same picture on and off, and the older would hide it too early.
TEST(Praise, ASecondPraiseRestartsTheAnimation) {
    Quiet f;
    Main& m = *f.main;
    GameObject* picture = m.extraPopImageGo->gameObject();
    Recorder rec(f.engine);
    m.showGoodTextEffect("Good");
    f.Frames(21);  // 0.35 s: hidden between blinks
    ASSERT_FALSE(picture->activeSelf());
    m.showGoodTextEffect("Awesome");
    EXPECT_EQ(rec.Count("routine-stop", "\"routineForGoodTextEffect\""), 1u);
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_EQ(m.extraPopImageGo->sprite(), m.awesomeSprite);
    // Times count from the restart: 9 frames are 0.15 s, in the first gap between blinks, and 15
    // frames are 0.25 s, in the second blink.
    f.Frames(9);
    EXPECT_FALSE(picture->activeSelf());
    f.Frames(6);
    EXPECT_TRUE(picture->activeSelf());
    // The first animation would have hidden the picture 2.15 s after the restart.
    f.Frames(138 - 15);
    // This is frame 138 after the restart, 2.3 s, past the 2.15 s at which the first routine would
    // have ended. The 18 frames below reach 2.6 s, past the end of the second.
    EXPECT_TRUE(picture->activeSelf());
    f.Frames(18);
    EXPECT_FALSE(picture->activeSelf());
}

TEST(ScoreNumbers, SmallNumbersStartClampedInXAndFlyToTheScoreLine) {
    Quiet f;
    Main& m = *f.main;
    // x is held between -250 and 300. The values at and just inside the limits must come through
    // unchanged, and the large y values show that the other axis has no limit.
    struct Case { float x, y, wantX; } cases[] = {
        {-400, 10, -250}, {-250, -500, -250}, {-249.5f, 0, -249.5f}, {0, 900, 0}, {300, 1, 300}, {301.5f, 2, 300}, {1000, -2000, 300},
    };
    const Vec3 line = m.scoreText->gameObject()->position();
    for (auto c : cases) {
        SCOPED_TRACE(c.x);
        ASSERT_EQ(f.engine.Find("Score Fx"), nullptr);
        m.StartCoroutine(m.ShowScoreParticle(25, {c.x, c.y, 7}));
        // No frame has run yet: the coroutine makes its number before its first wait, unlike the
        // big total, which appears only at the end of the frame.
        GameObject* fx = f.engine.Find("Score Fx");
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->position(), Vec3(c.wantX, c.y, -3)) << "y is never clamped";
        EXPECT_EQ(fx->GetComponent<TextLabel>()->text(), "25");
        EXPECT_EQ(fx->parent(), f.engine.Find("Canvas"));
        f.Frames(43);
        Vec3 p = fx->position();
        EXPECT_NEAR(p.x, line.x, 0.01);
        // The number ends 22 units below the score line, not on it, and has shrunk to nothing by
        // the time it arrives.
        EXPECT_NEAR(p.y, line.y - 22, 0.01);
        EXPECT_NEAR(fx->localScale().x, 0, 1e-6);
        f.Frames(170);
        EXPECT_EQ(f.engine.Find("Score Fx"), nullptr) << "gone 2.6 s after it started";
    }
}

TEST(ScoreNumbers, ASmallNumberAddsItsPointsAfterSixTenthsOfASecond) {
    Quiet f;
    Main& m = *f.main;
    const int start = m.score;
    m.StartCoroutine(m.ShowScoreParticle(35, {0, 0, 0}));
    f.Frames(34);
    // The two fields are summed because points may wait in _increaseScore before they reach score;
    // the sum shows the moment they are added, whichever field holds them.
    EXPECT_EQ(m.score + m._increaseScore - start, 0) << "0.57 s";
    f.Frames(4);
    EXPECT_EQ(m.score + m._increaseScore - start, 35) << "0.63 s";
    f.Frames(120);
    // Here score is read alone: after 158 frames in all, the full 35 must have moved into it, and
    // no second time.
    EXPECT_EQ(m.score - start, 35) << "added once";
}

TEST(ScoreNumbers, TheBigNumberShowsTheTotalAboveTheTappedBlockAndAddsNothing) {
    Quiet f;
    Main& m = *f.main;
    // The wanted place is the block's plus 32 in x and 102 in y, with x then held between -250 and
    // 300. So -320 gives -288, held to -250, while 256 gives 288 and stays; 300 gives 332, held to
    // 300.
    struct Case { int points; Vec3 at; Vec3 want; } cases[] = {
        {80, {-320, -320, 80}, {-250, -218, -3}},
        {20, {0, 64, 80}, {32, 166, -3}},
        {2000, {256, 256, 80}, {288, 358, -3}},
        {500, {300, -900, 80}, {300, -798, -3}},
    };
    const int start = m.score;
    for (auto c : cases) {
        SCOPED_TRACE(c.points);
        ASSERT_EQ(f.engine.Find("Score Big Fx"), nullptr);
        m.StartCoroutine(m.ShowScoreFx(c.points, c.at));
        EXPECT_EQ(f.engine.Find("Score Big Fx"), nullptr) << "made at the end of the frame";
        f.Frames(1);
        GameObject* fx = f.engine.Find("Score Big Fx");
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->position(), c.want);
        EXPECT_EQ(fx->GetComponent<TextLabel>()->text(), std::to_string(c.points));
        f.Frames(30);
        EXPECT_FLOAT_EQ(fx->localScale().x, 1.0f) << "grown in 0.2 s, held until 0.7 s";
        f.Frames(25);
        EXPECT_LT(fx->localScale().x, 1.0f) << "shrinking from 0.7 s";
        f.Frames(7);
        EXPECT_NEAR(fx->localScale().x, 0, 1e-6) << "shrunk by 1.0 s";
        f.Frames(120);
        EXPECT_EQ(f.engine.Find("Score Big Fx"), nullptr);
    }
    // Adding _increaseScore catches points still waiting to be counted, so the big number is shown
    // to add none in either field.
    EXPECT_EQ(m.score + m._increaseScore, start);
}

TEST(Bubbles, ABurstTakesItsColourAndLivesOneSecond) {
    Quiet f;
    Main& m = *f.main;
    // The burst takes x and y from the call but keeps the prefab's z, so the 55 passed below must
    // not show up in its position.
    const float templateZ = m.bubbleFxPrefab->position().z;
    m.PopBubbleFx({10, 20, 55}, 2);
    GameObject* fx = f.engine.Find("Bubble Fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->position(), Vec3(10, 20, templateZ));
    EXPECT_EQ(fx->GetComponent<ParticleSystem>()->startColor, Main::getColorForBubbleColor(2));
    // 57 frames are 0.95 s and six more make 1.05 s, on either side of the one second a burst
    // lives.
    f.Frames(57);
    EXPECT_NE(f.engine.Find("Bubble Fx"), nullptr);
    f.Frames(6);
    EXPECT_EQ(f.engine.Find("Bubble Fx"), nullptr);
}

TEST(Bubbles, ColourTable) {
    // Numbers outside 0 to 4 fall back to the colour of 3, which 5, -1 and 99 check above and
    // below the range.
    struct Case { int n; int r, g, b; } cases[] = {{0, 40, 195, 251}, {1, 105, 218, 76}, {2, 171, 39, 253}, {3, 251, 39, 101},
                                                {4, 251, 221, 40}, {5, 251, 39, 101}, {-1, 251, 39, 101}, {99, 251, 39, 101}};
    for (auto c : cases) {
        Color col = Main::getColorForBubbleColor(c.n);
        EXPECT_FLOAT_EQ(col.r, static_cast<float>(c.r) / 255.0f) << c.n;
        EXPECT_FLOAT_EQ(col.g, static_cast<float>(c.g) / 255.0f) << c.n;
        EXPECT_FLOAT_EQ(col.b, static_cast<float>(c.b) / 255.0f) << c.n;
        EXPECT_EQ(col.a, 1.0f) << c.n;
    }
}

TEST(ScoreNumbers, APoppedGroupAddsExactlyItsTotalThroughItsSmallNumbers) {
    GameFixture f;
    std::vector<std::string> rows(10, "0101010101");
    for (std::size_t y = 0; y < 10; ++y) rows[y] = (y % 2 ? "1010101010" : "0101010101");
    rows[0] = "4444444101";  // seven in the top row: no praise
    f.SetBoard(rows);
    Recorder rec(f.engine);
    // The first click selects the group and the second pops it; row 9 is the top one, as rows
    // count from the bottom.
    f.main->OnClick(0, 9);
    f.main->OnClick(0, 9);
    f.Frames(200);
    // Seven blocks bring 35 points each, 7 x 35 = 245. Had the big total added its points as well,
    // the score would be 490.
    EXPECT_EQ(f.main->score, 245);
    EXPECT_EQ(rec.Count("text", "\"Score Big Fx\" \"245\""), 1u);
    EXPECT_EQ(rec.Count("sound", "\"Good audio\""), 0u);
    EXPECT_EQ(rec.Count("routine-start", "routineForGoodTextEffect"), 0u);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// A 20-block pop sends twenty numbers to the score box; they shrink away before
// they reach it, so none stands over the box (from the header's lower edge up) at
// half its size or more on any frame.
TEST(FlyingNumbers, NoneStandsOverTheScoreBox) {
    // The upper eight rows shift by one colour each, so no equal blocks touch there; the two rows
    // of 0 at the bottom form the one group of 20, which the two taps select and pop.
    std::string s = "mode Move\nboard\n1234123412\n2341234123\n3412341234\n4123412341\n1234123412\n2341234123\n"
                    "3412341234\n4123412341\n0000000000\n0000000000\nscene 1\nwait 6.5\ntap 0 0\ntap 0 0\n";
    // One dump after every single frame, 1.5 s in all, so a number that is over the box for just
    // one frame is still caught.
    for (int i = 0; i < 90; ++i) s += "frames 1\ndump objects Score Fx\n";
    RunResult t = RunTrace(s);
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    std::size_t seen = 0, overTheBox = 0;
    for (const TraceLine& l : t.All("object", "\"Score Fx\"")) {
        ++seen;
        const float y = std::stof(l.detail.substr(l.detail.find(" y=") + 3));
        const float scale = std::stof(l.detail.substr(l.detail.find("scale=") + 6));
        if (y >= 374 && scale >= 0.5f) ++overTheBox;
    }
    // Without this floor the test would pass on a trace with no numbers in it at all.
    EXPECT_GT(seen, 200u) << "the numbers were not seen flying";
    EXPECT_EQ(overTheBox, 0u);
}

}  // namespace
}  // namespace tf::test
