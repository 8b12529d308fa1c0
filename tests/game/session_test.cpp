// The session model on its own: the one scoring rule, the draws it shares with the
// engine, the board's end and its bonus, the one rule of what counts, a kept game
// checked on the model alone, and a focus loss that no longer moves a replay.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenario_runner.h"
#include "game/daily.h"
#include "game/hint_worker.h"
#include "platform/time/random.h"
#include "rules/replay_file.h"
#include "rules/scoring.h"
#include "rules/session.h"
#include "rules/solver.h"

namespace tf {
namespace {

TEST(Session, OneScoringRuleForThePopTheSolverAndTheBonus) {
    const struct { int n, points; } groups[] = {{0, 0}, {1, 5}, {2, 20}, {3, 45}, {10, 500}, {20, 2000}};
    for (auto g : groups) EXPECT_EQ(GroupPoints(g.n), g.points) << g.n;
    SolverRules game;
    for (int n = 2; n < 30; ++n) EXPECT_EQ(game.Points(n), GroupPoints(n)) << "the solver scores as the game";
    const int bonus[] = {2000, 1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0, 0};
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(ClearingBonus(n), bonus[n]) << n;
        EXPECT_EQ(game.Bonus(n), bonus[n]) << n;
    }
    EXPECT_EQ(StageTarget(715829), 2147482000);  // no overflow on a stored stage
    EXPECT_EQ(StageTarget(800000), 2147483647);
}

TEST(Session, DrawsAsTheEngineDoes) {
    RandomSource engine;
    engine.Seed(42);
    Session s({GameMode::OneStage, engine.gameDraws()});
    const std::optional<LaidBoard> laid = s.LayBoard();
    ASSERT_TRUE(laid);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(laid->columnOffsets[static_cast<std::size_t>(x)], engine.Range(-50.0f, 50.0f));
        for (int y = 0; y < 10; ++y) EXPECT_EQ(laid->board.at(x, y), engine.Range(0, 5)) << x << "," << y;
    }
    EXPECT_EQ(s.draws(), engine.gameDraws());
}

Board Rows(const std::vector<std::string>& rows) { return Board::FromRows(rows); }

TEST(Session, APopScoresAtOnceAndTheEndedBoardPaysItsBonus) {
    Session s({GameMode::OneStage, {}});
    std::vector<std::string> rows(10, "..........");
    rows[9] = "0012......";
    s.ReplaceBoard(Rows(rows));
    EXPECT_EQ(s.Tap({1, 0, 0}).kind, MoveOutcome::Kind::Selected);
    EXPECT_EQ(s.Tap({2, 2, 0}).kind, MoveOutcome::Kind::Selected);
    EXPECT_EQ(s.Tap({3, 2, 0}).kind, MoveOutcome::Kind::CannotPop) << "a lone block cannot be popped";
    s.Tap({4, 0, 0});
    const MoveOutcome pop = s.Tap({5, 0, 0});
    ASSERT_EQ(pop.kind, MoveOutcome::Kind::Popped);
    EXPECT_EQ(pop.points, 20);
    ASSERT_TRUE(pop.boardEnd);
    EXPECT_EQ(pop.boardEnd->left.size(), 2u);
    EXPECT_EQ(pop.boardEnd->bonus, 1920);
    EXPECT_TRUE(pop.gameOver);
    EXPECT_EQ(s.score(), 1940);
    EXPECT_EQ(s.Tap({6, 0, 0}).kind, MoveOutcome::Kind::Refused) << "a game that is over takes no move";
    const Result r = s.result();
    EXPECT_TRUE(r.over);
    EXPECT_EQ(r.blocksLeft, 2);
    EXPECT_TRUE(r.Counts());
}

TEST(Session, AHintOrAWatchedGameCountsForNoRecord) {
    Session hinted;
    hinted.MarkAssisted();
    EXPECT_FALSE(hinted.result().Counts());
    Session watched;
    watched.SetWatching(true);
    EXPECT_FALSE(watched.result().Counts());
}

TEST(Session, TheDailyCardShowsTheBestOfItsOwnDay) {
    DailyRecord later;
    later.played = true;
    later.lastDay = later.bestDay = 20500;
    later.bestScore = 9000;
    Result game;
    game.score = 1200;
    EXPECT_EQ(DailyBestOf(later, 20400, game), 1200) << "a day before the latest one played (the clock set back)";
    EXPECT_EQ(DailyBestOf(later, 20500, game), 9000);
    game.assisted = true;
    EXPECT_EQ(DailyBestOf(later, 20400, game), 0) << "an assisted game is no best";
}

TEST(Session, AMoveModeGameEndsAfterItsFortiethPopAndItsRefillsComeBeforeTheNextTap) {
    RandomSource engine;
    engine.Seed(5);
    GameStart start{GameMode::Move, engine.gameDraws()};
    Session s(start);
    std::vector<Move> moves;
    double t = 0;
    while (!s.over()) {
        if (!s.boardLaid()) s.LayBoard();
        s.Refill();  // as the game scene makes it at the end of the pop's sequence
        const BoardGroup group = s.board().LargestGroup();
        ASSERT_GE(group.size, 2);
        for (int k = 0; k < 2; ++k) {
            moves.push_back({t += 1, group.cell.row, group.cell.col});
            s.Tap(moves.back());
        }
    }
    s.Refill();
    EXPECT_EQ(s.result().pops, 40);
    const Verdict v = PlayGame(start, moves);
    EXPECT_TRUE(v.legal) << v.problem;
    EXPECT_EQ(v.result.score, s.score());
    EXPECT_EQ(v.result.board, BoardText(s.board())) << "the last refill is made at the end";
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tilefall_session_" + std::to_string(::getpid()) + "_" + name)).string();
}

// A game played through the frame loop with the app sent to the background and back
// during play: the frames that told it took no game time, so its moves, kept with
// their game times, replay on the model and in the game scene to the same score.
TEST(Session, AFocusLossDuringPlayDoesNotMoveTheReplay) {
    const std::string path = TempPath("paused.replay");
    std::ostringstream out, err;
    ASSERT_EQ(RunScenario("seed 6\nmode OneStage\nrecord-replay " + path + "\nscene 1\nautoplay 6.05\napp pause\n"
                          "app resume\nautoplay 2.3\napp pause\nwait 1\napp resume\nautoplay 200\n",
                          {}, out, err),
              0)
        << err.str();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    const ReplayParse parsed = ParseReplayFile(text.str());
    ASSERT_TRUE(parsed.replay) << parsed.error << "\n" << text.str();
    std::string why;
    EXPECT_TRUE(parsed.replay->Reproduces(&why)) << why;
    const std::string again = TempPath("again.replay");
    {
        std::ofstream file(again);
        file << text.str();
    }
    std::ostringstream wout, werr;
    EXPECT_EQ(WatchReplay(again, {}, wout, werr), 0) << werr.str();
    std::remove(again.c_str());
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// The hint and the daily par search with the game's own scoring rule.
TEST(Session, TheHintAndTheDailyParScoreByTheGamesRule) {
    std::vector<std::string> rows(10, "..........");
    rows[9] = "0001212121";
    const SolverMove hint = HintWorker::Search(Board::FromRows(rows));
    EXPECT_EQ(hint.size, 3);
    EXPECT_EQ(hint.points, 45);
    const Board day = DailyBoard({2026, 12, 24});
    const std::int32_t par = DailyPar(day);
    EXPECT_EQ(par, 5475) << "the par of a fixed day, searched under the game's rule";
}

}  // namespace
}  // namespace tf
