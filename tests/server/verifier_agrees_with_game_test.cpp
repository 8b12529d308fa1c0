// The server's verifier against the game itself: games played in the game scene,
// pop by pop, verify on the server's model with the very score the scene counted,
// in every mode, sent as untimed pops or as the taps the game kept with their
// times. A verifier that drew its boards or refills, or scored, otherwise than the
// game would refuse them or score them differently.
#include <gtest/gtest.h>

#include <optional>

#include "game_fixture.h"
#include "server/session_verifier.h"

namespace tf::server {
namespace {

struct SceneGame {
    SubmittedGame game;
    std::int32_t sceneScore = -1;
    std::int32_t sceneStage = 0;  // Classic: the stage the run ended on
};

// Plays the largest group each time until the game shows its result, waiting
// `settleFrames` after each pop (none: the next tap goes in as soon as the scene
// takes one). The moves are the cells tapped twice (select, then pop), or
// with `timedTaps` the taps the session took, at their game times.
SceneGame PlayInScene(GameMode mode, std::uint64_t seed, std::optional<CivilDate> daily, bool timedTaps, int settleFrames) {
    DailyChoice::active = daily.has_value();
    if (daily) DailyChoice::date = *daily;
    Host host{test::FixtureServices()};
    Engine& engine = host.engine();
    engine.SetScreenSize(540, 960);
    engine.random().Seed(seed);
    Main::gameMode = mode;
    Main::continueMode = false;
    engine.LoadSceneNow(scenes::kGameScene);
    Main* main = engine.FindObjectOfType<Main>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    };
    SceneGame played;
    frames(1);
    played.game.mode = mode;
    played.game.daily = daily;
    played.game.seed = SeedText(main->session().start().draws);
    for (int guard = 0; guard < 200000 && !main->_gameOver; ++guard) {
        // With no frames to settle, a tap goes in as soon as the scene takes one, the
        // last pop's refill shown or not.
        const bool waiting = settleFrames > 0 && main->_onProcessing;
        if (waiting || main->_finished || !main->userInputEnabled) {
            frames(1);
            continue;
        }
        const BoardGroup g = main->BoardModel().LargestGroup();
        if (g.size < 2) {
            frames(1);
            continue;
        }
        main->OnClick(g.cell.row, g.cell.col);
        main->OnClick(g.cell.row, g.cell.col);
        played.game.moves.push_back({g.cell.row, g.cell.col});
        frames(1);
        while (!main->userInputEnabled) frames(1);
        frames(settleFrames);
    }
    frames(600);  // every flying number counted in
    if (timedTaps) {
        played.game.moves.clear();
        for (const Move& m : main->session().moves()) played.game.moves.push_back({m.x, m.y, m.time, m.beforeRefill});
    }
    DailyChoice::active = false;
    played.sceneScore = main->score;
    played.sceneStage = main->currentStage;
    played.game.claimedScore = main->score;
    return played;
}

struct Case {
    GameMode mode;
    std::uint64_t seed;
    std::optional<CivilDate> daily;
    bool timedTaps = false;
    int settleFrames = 45;  // the columns close and a refill comes in before the next tap
};

TEST(VerifierAgreesWithGame, GamesPlayedInTheSceneVerifyWithTheScoreItCounted) {
    const Case cases[] = {
        {GameMode::OneStage, 11, std::nullopt},
        {GameMode::OneStage, 12, std::nullopt},
        {GameMode::Classic, 13, std::nullopt},
        {GameMode::Move, 14, std::nullopt},
        {GameMode::OneStage, 15, CivilDate{2026, 12, 31}},
        {GameMode::Classic, 16, std::nullopt, true},
        {GameMode::Move, 17, std::nullopt, true, 0},
        {GameMode::Timed, 18, std::nullopt, true},
        {GameMode::Timed, 19, std::nullopt, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + " seed " + std::to_string(c.seed) + (c.daily ? " daily" : "") +
                     (c.timedTaps ? " timed taps" : ""));
        const SceneGame played = PlayInScene(c.mode, c.seed, c.daily, c.timedTaps, c.settleFrames);
        ASSERT_GT(played.sceneScore, 0);
        ASSERT_FALSE(played.game.moves.empty());
        const Verdict v = MakeGameVerifier()->Verify(played.game);
        ASSERT_TRUE(v.ok()) << v.detail;
        EXPECT_EQ(v.game->score, played.sceneScore);
        if (c.mode == GameMode::Classic) {  // each stage passed is checked for the point achievements
            EXPECT_EQ(static_cast<std::int32_t>(v.game->pointChecks.size()), played.sceneStage - 1);
            std::int64_t passed = 0;
            for (std::int64_t points : v.game->pointChecks) passed += points;
            EXPECT_LT(passed, v.game->score);  // the stage that ended the run scored too
        }
        // One point more is not the game that was played.
        SubmittedGame inflated = played.game;
        inflated.claimedScore += 5;
        EXPECT_EQ(MakeGameVerifier()->Verify(inflated).refusal, Refusal::ScoreMismatch);
        if (c.mode == GameMode::Timed) {  // its clock decides its end: its taps need their times
            SubmittedGame untimed = played.game;
            for (GameMove& m : untimed.moves) m.time.reset();
            EXPECT_EQ(MakeGameVerifier()->Verify(untimed).refusal, Refusal::UntimedMove);
        }
    }
}

}  // namespace
}  // namespace tf::server
