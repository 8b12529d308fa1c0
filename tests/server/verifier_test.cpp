// The verifier's refusals, its seeds, and the achievements a verified game earns.
#include <gtest/gtest.h>

#include "server/achievements.h"
#include "test_games.h"

namespace tf::server {
namespace {

using test::DailyGame;
using test::OneStageGame;

// A cell of a lone block on the game's first board, which no tap can pop.
GameMove LoneCell(const SubmittedGame& g) {
    // The board is laid from the seed in g, just as a one-stage game starts, so the cell found
    // belongs to the board that g's first move meets. The seed must parse, since the result is
    // dereferenced directly.
    Session session(ModeStart(GameMode::OneStage, *ParseSeed(g.seed)));
    const Board b = session.LayBoard()->board;
    for (const Index& c : b.Cells())
        if (b.Group(c.row, c.col).size() == 1) return {c.row, c.col};
    // ADD_FAILURE records the failure and carries on, which a function returning a value needs;
    // the empty move below only completes the return.
    ADD_FAILURE() << "no lone block on the board";
    return {};
}

TEST(Verifier, RefusesEachKindOfBadGameWithItsCause) {
    // This game has to verify before it is altered, or a refusal further down could not be put
    // down to the alteration.
    const SubmittedGame good = OneStageGame(5);
    ASSERT_TRUE(MakeGameVerifier()->Verify(good).ok());

    struct Bad {
        const char* name;
        SubmittedGame game;
        Refusal refusal;
    };
    std::vector<Bad> cases;
    // Each case changes its own copy of the good game, so changes never add up from one case to
    // the next.
    auto with = [&](const char* name, Refusal r, auto change) {
        SubmittedGame g = good;
        change(g);
        cases.push_back({name, g, r});
    };
    with("a score claimed higher", Refusal::ScoreMismatch, [](SubmittedGame& g) { g.claimedScore += 5; });
    with("a score claimed lower", Refusal::ScoreMismatch, [](SubmittedGame& g) { g.claimedScore -= 5; });
    with("a lone block tapped first", Refusal::IllegalMove, [&](SubmittedGame& g) { g.moves.insert(g.moves.begin(), LoneCell(g)); });
    with("a move off the board", Refusal::IllegalMove, [](SubmittedGame& g) { g.moves[0] = {12, 3}; });
    with("the last move left out", Refusal::NotFinished, [](SubmittedGame& g) { g.moves.pop_back(); });
    with("no moves", Refusal::NotFinished, [](SubmittedGame& g) { g.moves.clear(); });
    // The good game's last move already ended it, so one more tap is an illegal move, whatever its
    // cell.
    with("a move after the end", Refusal::IllegalMove, [](SubmittedGame& g) { g.moves.push_back({0, 0}); });
    // Only the seed is swapped: the moves and the claimed score stay those of seed 5, and the
    // refusal expected is for a move, not for the score.
    with("the moves of another seed", Refusal::IllegalMove, [](SubmittedGame& g) { g.seed = OneStageGame(6).seed; });
    with("a seed too short", Refusal::BadSeed, [](SubmittedGame& g) { g.seed = "12-34"; });
    with("a seed not hex", Refusal::BadSeed, [](SubmittedGame& g) { g.seed[3] = 'g'; });
    // A hexadecimal number ending in 2 is even. The length and the other digits stay as they were,
    // so parity alone is what gets refused.
    with("an even increment", Refusal::BadSeed, [](SubmittedGame& g) { g.seed.back() = '2'; });
    with("a Timed game without times", Refusal::UntimedMove, [](SubmittedGame& g) { g.mode = GameMode::Timed; });
    with("a Timed tap after its minute", Refusal::IllegalMove, [](SubmittedGame& g) {
        g.mode = GameMode::Timed;
        g.moves = {{g.moves[0].x, g.moves[0].y, kTimedLastMoveSeconds + 1}};
    });
    with("timed and untimed moves mixed", Refusal::UntimedMove, [](SubmittedGame& g) { g.moves[1].time = 1.0; });
    // Cutting the list to two moves leaves none without a time; otherwise the mix of timed and
    // untimed moves would be the cause instead of 2.0 followed by 1.0.
    with("taps that go back in time", Refusal::IllegalMove, [](SubmittedGame& g) {
        g.moves.resize(2);
        g.moves[0].time = 2.0;
        g.moves[1].time = 1.0;
    });
    with("a daily game of another mode", Refusal::UnverifiableMode, [](SubmittedGame& g) {
        g = DailyGame({2026, 12, 30});
        g.mode = GameMode::Move;
    });
    with("a daily game's moves on the next day", Refusal::IllegalMove, [](SubmittedGame& g) {
        g = DailyGame({2026, 12, 30});
        g.daily = CivilDate{2026, 12, 31};
    });
    // One board cannot hold this many pops, so a replay would refuse them as illegal; TooLong is
    // expected because the length has to be judged first.
    with("ten thousand and one moves", Refusal::TooLong, [](SubmittedGame& g) { g.moves.assign(10001, {0, 0}); });

    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const Verdict v = MakeGameVerifier()->Verify(c.game);
        ASSERT_FALSE(v.ok());
        EXPECT_EQ(v.refusal, c.refusal) << RefusalCode(v.refusal) << ": " << v.detail;
        EXPECT_FALSE(v.detail.empty());
    }
}

TEST(Verifier, ASeedReadsBackAsTheStateItWasWrittenFrom) {
    Draws draws(SeededDraws(42));
    // One draw is taken first, so the text must carry a state from partway through the sequence
    // and not just a freshly seeded one.
    draws.Next();
    const Draws::State s = draws.state();
    const std::string text = SeedText(s);
    EXPECT_EQ(text.size(), 33u);
    const auto back = ParseSeed(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
}

TEST(Verifier, ABetterPlayedDailyGameScoresMoreAndVerifies) {
    const SubmittedGame greedy = DailyGame({2027, 1, 1});
    const SubmittedGame searched = DailyGame({2027, 1, 1}, Strategy::Nested, 3000);
    const Verdict a = MakeGameVerifier()->Verify(greedy), b = MakeGameVerifier()->Verify(searched);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_GT(b.game->score, a.game->score);
    // A daily game is a single board, so its one point check is the whole score, where a Classic
    // run has several.
    EXPECT_EQ(b.game->pointChecks, std::vector<std::int64_t>{b.game->score});
}

TEST(Achievements, AreEarnedAtTheirThresholdsOnly) {
    // The rows sit on both sides of the limits: 19 and 20 blocks, 3499 and 3500 points. In the
    // last row the checks add up to 6500, but the 5000 alone earns all three, each listed once.
    // The lists are compared in order, lowest threshold first.
    struct Case {
        int biggestGroup;
        bool emptied;
        std::vector<std::int64_t> checks;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {19, false, {1999}, {}},
        {20, false, {}, {"megashot"}},
        {2, true, {2000}, {"cleanup", "semipro"}},
        {2, false, {3499}, {"semipro"}},
        {2, false, {3500}, {"semipro", "pro"}},
        {2, false, {1200, 5000, 300}, {"semipro", "pro", "master"}},  // a Classic run: its best stage counts
    };
    for (const Case& c : cases) {
        VerifiedGame g;
        g.biggestGroup = c.biggestGroup;
        g.boardEmptied = c.emptied;
        g.pointChecks = c.checks;
        EXPECT_EQ(AchievementsOf(g), c.expected) << c.biggestGroup;
    }
}

}  // namespace
}  // namespace tf::server
