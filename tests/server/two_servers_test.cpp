// Two server processes on one PostgreSQL database under a concurrent client: every
// accepted game is stored once, a request replayed to the other server is refused,
// and both servers give the same ranks and the same count of players.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/submission.h"
#include "server_fixture.h"
#include "server_process.h"
#include "test_games.h"

namespace tf::server {
namespace {

using nlohmann::json;

// Each game goes to one server and its exact copy to the other, so the servers can agree only
// through the database. The counts are checked after all threads have finished, then each player's
// rank is read from both.
TEST(TwoServers, OnOneDatabaseLoseNothingAndAgreeOnEveryRank) {
    const char* pg = test::PostgresForTests();
    if (!pg) GTEST_SKIP() << "no PostgreSQL database given (TILEFALL_TEST_POSTGRES)";
    // Emptied before either server starts, since dropping the schema later would remove tables in
    // use. The PostgreSQL runs of ApiTest empty the same database, so they must not run at the
    // same time as this test.
    test::FreshStore("postgresql", "");
    // The limits are turned off because all requests come from one address.
    const std::vector<std::string> args = {"--store", pg, "--rate-address", "0", "--rate-key", "0", "--connections", "8"};
    test::ServerProcess a(TILEFALL_SERVER_PROGRAM, args), b(TILEFALL_SERVER_PROGRAM, args);
    // A port of 0 means the server did not start. This is checked before there are threads, as
    // leaving the test with threads not yet joined would end the program.
    ASSERT_GT(a.port(), 0);
    ASSERT_GT(b.port(), 0);
    const int ports[] = {a.port(), b.port()};

    // 32 players and 192 games in all.
    constexpr int kThreads = 8, kPlayersPerThread = 4, kGamesPerPlayer = 6;
    std::atomic<int> accepted{0}, refusedReplays{0}, failures{0};
    // One list for each thread, made in advance, so the threads share none.
    std::vector<std::vector<std::pair<std::string, std::int64_t>>> bests(kThreads);  // key, best score
    std::vector<std::thread> threads;
    std::mutex opening;  // connections opened one at a time: the HTTP library listens with a backlog of 5
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            httplib::Client to[] = {httplib::Client("127.0.0.1", ports[0]), httplib::Client("127.0.0.1", ports[1])};
            {
                std::lock_guard one(opening);
                for (httplib::Client& c : to) c.Get("/v1/health");
            }
            for (int p = 0; p < kPlayersPerThread; ++p) {
                const KeyPair keys = MakeKeyPair();
                std::int64_t best = 0;
                for (int g = 0; g < kGamesPerPlayer; ++g) {
                    // Thread 2, player 3, game 4 gives seed 2035; no two games share a seed.
                    const SubmittedGame game = test::OneStageGame(static_cast<std::uint64_t>(1 + t * 1000 + p * 10 + g));
                    const std::string body = SubmissionJson(game);
                    httplib::Headers headers;
                    for (const auto& [k, v] : SignedHeaders(keys, static_cast<std::uint64_t>(g + 1), "POST", "/v1/games", body))
                        headers.emplace(k, v);
                    // A key's games alternate between the servers, and odd threads begin on the
                    // other one. Each server must therefore know the last nonce the other
                    // accepted.
                    const int first = (t + g) % 2;
                    auto sent = to[first].Post("/v1/games", headers, body, "application/json");
                    // The result is empty when the connection fails, so it is tested before its
                    // status is read.
                    if (sent && sent->status == 201) ++accepted;
                    else ++failures;
                    best = std::max(best, game.claimedScore);
                    // The same request, byte for byte, to the other server.
                    auto replayed = to[1 - first].Post("/v1/games", headers, body, "application/json");
                    if (replayed && replayed->status == 409) ++refusedReplays;
                    else ++failures;
                }
                bests[static_cast<std::size_t>(t)].emplace_back(keys.PublicHex(), best);
            }
        });
    for (std::thread& t : threads) t.join();

    const int games = kThreads * kPlayersPerThread * kGamesPerPlayer;
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(accepted.load(), games);
    EXPECT_EQ(refusedReplays.load(), games);
    auto store = LeaderboardStore::Open(pg, 1);
    // Counted in the database itself, beside what the servers answered.
    EXPECT_EQ(store->GameCount(), games);

    std::vector<std::pair<std::string, std::int64_t>> all;
    for (const auto& list : bests) all.insert(all.end(), list.begin(), list.end());
    httplib::Client readA("127.0.0.1", ports[0]), readB("127.0.0.1", ports[1]);
    for (const auto& [key, score] : all) {
        const std::string path = "/v1/leaderboards/OneStage?top=0&around=2&key=" + key;
        auto ra = readA.Get(path.c_str()), rb = readB.Get(path.c_str());
        ASSERT_TRUE(ra && rb);
        // No game is being sent any more, so the answers must match to the byte, including the
        // order of tied neighbours.
        EXPECT_EQ(ra->body, rb->body);
        const json j = json::parse(ra->body);
        EXPECT_EQ(j["players"], static_cast<std::int64_t>(all.size()));
        EXPECT_EQ(j["player"]["score"], score);
        const std::int64_t best = score;  // clang 14 cannot capture a structured binding
        const std::int64_t above = std::count_if(all.begin(), all.end(), [&](const auto& e) { return e.second > best; });
        EXPECT_EQ(j["player"]["rank"], above + 1);
    }
}

}  // namespace
}  // namespace tf::server
