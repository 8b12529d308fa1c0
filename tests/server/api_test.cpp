// The API on each store: verified games ranked on their boards, the neighbours and
// the count of players, names owned by keys, and every kind of bad request refused
// with its code, nothing stored, the server answering on.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/achievements.h"
#include "server/api.h"
#include "server/submission.h"
#include "server_fixture.h"
#include "test_games.h"

namespace tf::server {
namespace {

using nlohmann::json;
using test::DailyGame;
using test::OneStageGame;

// 2026-12-31 12:00 UTC.
constexpr std::int64_t kNoon = 1798718400000;
// The day that kNoon falls on. The tests also spell it out in board names such as
// "daily/2026-12-31", so the three change together.
constexpr CivilDate kToday{2026, 12, 31};

// Runs each test once for each engine named at the end of the file. Requests go straight to
// Api::Handle with no HTTP between, and the fixture holds the clock and the nonces, so a test
// decides what time it is and which request counts as old.
class ApiTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { Start({}); }

    // Builds an empty store and an Api on it. SetUp calls it with the defaults; a test that needs
    // other options calls it again and loses what was stored before. GTEST_SKIP returns from this
    // function only, so such a test has to ask IsSkipped() afterwards.
    void Start(ApiOptions options) {
        const std::string where = test::FreshStore(GetParam(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (where.empty()) GTEST_SKIP() << "no PostgreSQL database given (TILEFALL_TEST_POSTGRES)";
        // The old Api goes before the store it was built on is replaced.
        api.reset();
        store = LeaderboardStore::Open(where, 4);
        // The lambda reads the field at each call, so a test moves the server's time by changing
        // now.
        options.nowMs = [this] { return now; };
        // A rate still at its default becomes 0, which lets a test send as many requests as it
        // likes. A test of the limits must therefore choose rates that differ from the defaults.
        if (options.keyPerSecond == ApiOptions{}.keyPerSecond) options.keyPerSecond = 0;
        if (options.addressPerSecond == ApiOptions{}.addressPerSecond) options.addressPerSecond = 0;
        api = std::make_unique<Api>(*store, *verifier, options);
    }

    // Hands one request to the Api. Every request bears the same address, so all of a test's
    // players draw on one address limit. It changes no field of the fixture, unlike Signed and
    // Submit, which advance the nonce; the test with many threads calls it directly for that
    // reason.
    ApiResponse Send(const std::string& method, const std::string& path, const std::string& body,
                     std::map<std::string, std::string> headers = {}, std::map<std::string, std::string> query = {}) {
        ApiRequest r;
        r.method = method;
        r.path = path;
        r.body = body;
        r.headers = std::move(headers);
        r.query = std::move(query);
        r.address = "127.0.0.1";
        return api->Handle(r);
    }
    // The nonce is raised before it is used, so the first request carries 1001. One counter serves
    // all keys: a key sees its own nonces rise with gaps, which the server accepts.
    ApiResponse Signed(const KeyPair& keys, const std::string& method, const std::string& path, const std::string& body) {
        return Send(method, path, body, SignedHeaders(keys, ++nonce, method, path, body));
    }
    ApiResponse Submit(const KeyPair& keys, const SubmittedGame& g) {
        return Signed(keys, "POST", "/v1/games", SubmissionJson(g));
    }
    // Reads a board without a signature. The status is checked with EXPECT because ASSERT cannot
    // be used in a function that returns a value; a body that is not JSON then throws in the parse
    // and fails the test.
    json Board(const std::string& board, std::map<std::string, std::string> query = {}) {
        const ApiResponse r = Send("GET", "/v1/leaderboards/" + board, "", {}, std::move(query));
        EXPECT_EQ(r.status, 200) << r.body;
        return json::parse(r.body);
    }

    // Milliseconds, like kNoon. Both the days open for daily games and the refilling of the rate
    // limits are tested against it.
    std::int64_t now = kNoon;
    // Starts well above zero to leave room for a nonce that is below the last one and yet was
    // never used.
    std::uint64_t nonce = 1000;
    // Members are destroyed in reverse order, so the Api declared last goes first, before the
    // store and the verifier it was given.
    std::unique_ptr<GameVerifier> verifier = MakeGameVerifier();
    std::unique_ptr<LeaderboardStore> store;
    std::unique_ptr<Api> api;
};

TEST_P(ApiTest, AVerifiedDailyGameIsRankedOnItsDayAndOnOneStageWithItsAchievements) {
    const KeyPair player = MakeKeyPair();
    const SubmittedGame game = DailyGame(kToday);
    const ApiResponse r = Submit(player, game);
    ASSERT_EQ(r.status, 201) << r.body;
    const json reply = json::parse(r.body);
    EXPECT_EQ(reply["score"], game.claimedScore);
    // A daily game is also a OneStage game, so it counts on two boards, the day's board first.
    ASSERT_EQ(reply["boards"].size(), 2u);
    // The whole object is compared, so a missing or an added field fails as well as a wrong value.
    EXPECT_EQ(reply["boards"][0], json({{"board", "daily/2026-12-31"}, {"players", 1}, {"rank", 1}, {"best", game.claimedScore}}));
    EXPECT_EQ(reply["boards"][1]["board"], "OneStage");

    const json day = Board("daily/2026-12-31", {{"key", player.PublicHex()}, {"around", "2"}});
    EXPECT_EQ(day["players"], 1);
    ASSERT_EQ(day["top"].size(), 1u);
    EXPECT_EQ(day["top"][0]["score"], game.claimedScore);
    // A player who has taken no name is shown by the first six digits of the public key.
    EXPECT_EQ(day["top"][0]["name"], "Player " + player.PublicHex().substr(0, 6));
    EXPECT_EQ(day["player"]["rank"], 1);

    // The expected list comes from verifying the same game here, so the test holds whatever
    // achievements this game happens to earn.
    const std::vector<std::string> earned = AchievementsOf(*verifier->Verify(game).game);
    EXPECT_EQ(reply["achievements"].get<std::vector<std::string>>(), earned);
    const json list = json::parse(Send("GET", "/v1/players/" + player.PublicHex() + "/achievements", "").body);
    ASSERT_EQ(list["achievements"].size(), earned.size());
    for (const json& a : list["achievements"]) EXPECT_EQ(a["unlocked"], "2026-12-31");
    // The day before and the day after are open for time zones; two days off are not.
    EXPECT_EQ(Submit(player, DailyGame({2026, 12, 30})).status, 201);
    // This day lies in the next year, so the window is also tried across the year's end.
    EXPECT_EQ(Submit(player, DailyGame({2027, 1, 1})).status, 201);
}

TEST_P(ApiTest, RanksCountThePlayersAboveAndTheNeighboursCarryTheirOwnRanks) {
    // Six players on the day's board: four scores, one of them shared by three.
    const SubmittedGame greedy = DailyGame(kToday), beam = DailyGame(kToday, Strategy::Beam),
                        searched = DailyGame(kToday, Strategy::Nested, 4000), best = DailyGame(kToday, Strategy::Nested, 20000);
    // The index in this list is the player's index in players: players 1, 2 and 4 share the beam
    // score.
    const std::vector<const SubmittedGame*> games = {&greedy, &beam, &beam, &searched, &beam, &best};
    std::vector<KeyPair> players;
    for (const SubmittedGame* g : games) {
        players.push_back(MakeKeyPair());
        ASSERT_EQ(Submit(players.back(), *g).status, 201);
    }
    // Players with equal scores share a rank, and the next lower score skips the places they fill.
    // With scores 40, 30, 20, 20, 20 and 10 the ranks are 1, 2, 3, 3, 3 and 6. It reads the games
    // as first sent, so it no longer holds once a player improves.
    auto expectedRank = [&](std::int64_t score) {
        return 1 + std::count_if(games.begin(), games.end(), [&](const SubmittedGame* g) { return g->claimedScore > score; });
    };
    const json top = Board("daily/2026-12-31", {{"top", "10"}});
    EXPECT_EQ(top["players"], 6);
    ASSERT_EQ(top["top"].size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(top["top"][i]["rank"], expectedRank(top["top"][i]["score"]));
        if (i) {
            EXPECT_GE(top["top"][i - 1]["score"], top["top"][i]["score"]);
        }
    }
    for (std::size_t p = 0; p < players.size(); ++p) {
        // Asks for no rows from the top and one neighbour on each side, so the answer rests on the
        // player's own place alone.
        const json mine = Board("daily/2026-12-31", {{"top", "0"}, {"key", players[p].PublicHex()}, {"around", "1"}});
        EXPECT_EQ(mine["player"]["rank"], expectedRank(games[p]->claimedScore));
        // The neighbours are those next to the player in the full list, with the ranks it gives them.
        const auto at = std::find_if(top["top"].begin(), top["top"].end(), [&](const json& e) { return e["key"] == players[p].PublicHex(); });
        // The row is found by key, as tied players have the same score and rank.
        ASSERT_NE(at, top["top"].end());
        const std::size_t i = static_cast<std::size_t>(at - top["top"].begin());
        json expected = json::array();
        // The window is cut at both ends of the six rows: row 0 gives rows 0 to 1, row 3 gives 2
        // to 4, row 5 gives 4 to 5. Whole rows are compared, so tied players must come in the same
        // order in both answers.
        for (std::size_t j = i ? i - 1 : 0; j <= std::min<std::size_t>(i + 1, 5); ++j) expected.push_back(top["top"][j]);
        EXPECT_EQ(mine["around"], expected) << "player " << p;
    }
    // The greedy player does better: the same number of players, a better rank; a worse game changes nothing.
    const ApiResponse improved = Submit(players[0], best);
    // Player 5 has already sent this very game. It is still new for player 0, so a game counts as
    // a duplicate only for the same key.
    ASSERT_EQ(improved.status, 201);
    // Rank 1 is shared with player 5, whose score is equal.
    EXPECT_EQ(json::parse(improved.body)["boards"][0]["rank"], 1);
    EXPECT_EQ(Board("daily/2026-12-31")["players"], 6);
    // This was player 0's first game, so it is a repeat as well as a worse score; the reply must
    // still give the better score as the best.
    const ApiResponse worse = Submit(players[0], greedy);
    EXPECT_EQ(json::parse(worse.body)["boards"][0]["best"], best.claimedScore);
    // The same list with player 0's new score. If both searched games beat the beam score, three
    // players now stand above player 1, who falls from rank 3 to 4.
    const std::vector<const SubmittedGame*> after = {&best, &beam, &beam, &searched, &beam, &best};
    const auto above = std::count_if(after.begin(), after.end(), [&](const SubmittedGame* g) { return g->claimedScore > beam.claimedScore; });
    EXPECT_EQ(Board("daily/2026-12-31", {{"key", players[1].PublicHex()}})["player"]["rank"], 1 + above);
}

TEST_P(ApiTest, EveryBadRequestIsRefusedWithItsCodeAndStoresNothing) {
    const KeyPair player = MakeKeyPair(), other = MakeKeyPair();
    const SubmittedGame game = DailyGame(kToday);
    const std::string body = SubmissionJson(game);
    const ApiResponse first = Submit(player, game);
    ASSERT_EQ(first.status, 201);
    // Kept so that the accepted request can be built again below, after nonce has moved on.
    const std::uint64_t firstNonce = nonce;

    auto signedBy = [&](const KeyPair& k, const std::string& b, std::uint64_t n) {
        return SignedHeaders(k, n, "POST", "/v1/games", b);
    };
    // Makes the body of a legal OneStage game with one thing changed. The unchanged game is sent
    // only at the end, where the answer 201 shows that no altered copy took its place.
    auto game2 = [&](auto change) {
        SubmittedGame g = OneStageGame(9);
        change(g);
        return SubmissionJson(g);
    };
    // One request and the refusal expected for it; the name appears in the trace when a check
    // fails.
    struct Bad {
        const char* name;
        std::string body;
        std::map<std::string, std::string> headers;
        int status;
        const char* code;
    };
    std::vector<Bad> cases;
    // A correct signature with a new, higher nonce, so that the request is refused for the fault
    // under test and not as a replay. The cases are sent in the order they are built, which keeps
    // these nonces rising.
    auto headersOf = [&](const std::string& b) { return signedBy(player, b, ++nonce); };
    {
        auto forged = signedBy(other, body, ++nonce);
        forged[kKeyHeader] = player.PublicHex();  // someone else's key on another's signature
        cases.push_back({"a signature of another key", body, forged, 401, "bad_signature"});
    }
    {
        const std::string changed = game2([](SubmittedGame& g) { g.claimedScore += 1000; });
        // The headers sign the unchanged game while the body sent claims 1000 points more.
        cases.push_back({"a body changed after signing", changed, headersOf(game2([](SubmittedGame&) {})), 401, "bad_signature"});
    }
    {
        auto sent = signedBy(player, body, firstNonce);  // the first request again, byte for byte
        // This game is already stored, yet the answer is 409 and not the 200 of a duplicate: the
        // nonce is judged before the game.
        cases.push_back({"a submission sent again", body, sent, 409, "replayed_nonce"});
        // Nonce 5 was never used, but it is below 1001. A nonce must exceed the key's last one;
        // being unused is not enough.
        cases.push_back({"a nonce below the last", body, signedBy(player, body, 5), 409, "replayed_nonce"});
    }
    // For faults in the body alone: the headers are right for the body as sent. Status 400 marks a
    // body that cannot be read as a submission, 422 one that can be read but whose game is
    // refused.
    auto add = [&](const char* name, const std::string& b, int status, const char* code) {
        cases.push_back({name, b, headersOf(b), status, code});
    };
    add("malformed JSON", "{\"mode\": \"OneStage\", ", 400, "bad_json");
    add("JSON that is no object", "[1, 2]", 400, "bad_json");
    add("an unknown mode", "{\"mode\":\"Zen\",\"seed\":\"x\",\"moves\":[],\"score\":0}", 400, "bad_request");
    add("moves that are no cells", "{\"daily\":\"2026-12-31\",\"moves\":[[1]],\"score\":0}", 400, "bad_request");
    add("a score that is no number", "{\"daily\":\"2026-12-31\",\"moves\":[],\"score\":\"9e9\"}", 400, "bad_request");
    // The cells are those of a legal game, but in reverse order they no longer fit the board as it
    // changes.
    add("an impossible move list", game2([](SubmittedGame& g) { std::reverse(g.moves.begin(), g.moves.end()); }), 422, "illegal_move");
    add("a move off the board", game2([](SubmittedGame& g) { g.moves[0] = {-1, 4}; }), 422, "illegal_move");
    add("a score that does not match", game2([](SubmittedGame& g) { g.claimedScore += 5; }), 422, "score_mismatch");
    // The claimed score is still that of the whole game, so the code expected here also fixes the
    // order: an unfinished game is reported before a wrong score.
    add("a game cut short", game2([](SubmittedGame& g) { g.moves.resize(3); }), 422, "not_finished");
    add("a Timed game without its times", game2([](SubmittedGame& g) { g.mode = GameMode::Timed; }), 422, "untimed_move");
    add("a timed move whose time is no number", "{\"mode\":\"Timed\",\"seed\":\"x\",\"moves\":[{\"x\":1,\"y\":2,\"t\":\"soon\"}],\"score\":0}", 400, "bad_request");
    add("a move with a field of its own", "{\"daily\":\"2026-12-31\",\"moves\":[{\"x\":1,\"y\":2,\"z\":0}],\"score\":0}", 400, "bad_request");
    // Both daily games are legal on their own boards; only their dates, two days either side of
    // kToday, are refused.
    add("a daily board two days ahead", SubmissionJson(DailyGame({2027, 1, 2})), 422, "wrong_day");
    add("a daily board two days past", SubmissionJson(DailyGame({2026, 12, 29})), 422, "wrong_day");
    // The body is 71680 spaces, which is no JSON either; the size has to be reported first.
    add("a body over the limit", std::string(70 * 1024, ' '), 413, "body_too_large");
    {
        auto h = headersOf(body);
        h.erase(kKeyHeader);
        cases.push_back({"no key", body, h, 400, "bad_key"});
        h = headersOf(body);
        // It begins with digits on purpose: a parser that stopped at the first letter would read
        // 12.
        h[kNonceHeader] = "12ab";
        cases.push_back({"a nonce that is no number", body, h, 400, "bad_nonce"});
        h = headersOf(body);
        h[kSignatureHeader] = std::string(128, '0');
        cases.push_back({"a signature of zeros", body, h, 401, "bad_signature"});
    }

    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const ApiResponse r = Send("POST", "/v1/games", c.body, c.headers);
        EXPECT_EQ(r.status, c.status) << r.body;
        // With exceptions turned off, a body that is not JSON gives a discarded value, which the
        // next check reports along with the text received.
        const json j = json::parse(r.body, nullptr, false);
        ASSERT_TRUE(j.is_object()) << r.body;
        EXPECT_EQ(j.value("error", ""), c.code);
        EXPECT_FALSE(j.value("message", "").empty());
    }
    EXPECT_EQ(store->GameCount(), 1);
    // The one player is there through the daily game stored first, which counts on OneStage too.
    EXPECT_EQ(Board("OneStage")["players"], 1);
    const json metrics = json::parse(Send("GET", "/v1/metrics", "").body);
    // The three are the other key's signature, the changed body and the signature of zeros; the
    // two replays are the repeated request and nonce 5.
    EXPECT_EQ(metrics["rejections"]["bad_signature"], 3);
    EXPECT_EQ(metrics["rejections"]["replayed_nonce"], 2);
    EXPECT_EQ(Send("GET", "/v1/nowhere", "").status, 404);
    EXPECT_EQ(Send("GET", "/v1/health", "").status, 200);
    // The server goes on: the player's next game is taken.
    EXPECT_EQ(Submit(player, OneStageGame(9)).status, 201);
}

TEST_P(ApiTest, ANameBelongsToTheKeyThatTookItAndOnlyPlainNamesAreTaken) {
    const KeyPair a = MakeKeyPair(), b = MakeKeyPair();
    auto name = [&](const KeyPair& k, const std::string& n) {
        return Signed(k, "PUT", "/v1/player/name", json{{"name", n}}.dump());
    };
    EXPECT_EQ(name(a, "Tile Faller").status, 200);
    // Names are compared without regard to case, so this one is already held by the first key.
    const ApiResponse taken = name(b, "tile faller");
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(json::parse(taken.body)["error"], "name_taken");
    EXPECT_EQ(name(a, "TILE FALLER").status, 200);  // its own name, in other letters
    ASSERT_EQ(Submit(a, DailyGame(kToday)).status, 201);
    // The owner's latest spelling is shown.
    EXPECT_EQ(Board("daily/2026-12-31")["top"][0]["name"], "TILE FALLER");
    EXPECT_EQ(name(a, "Faller").status, 200);
    EXPECT_EQ(name(b, "Tile Faller").status, 200);  // given up by its owner, free again

    // Among these are a name of two characters, one of 17, spaces at either end or doubled, a tab,
    // quotes, and letters outside ASCII.
    for (const char* bad : {"ab", "seventeen chars!!", "Robert'); DROP TABLE players;--", " lead", "trail ", "two  spaces",
                            "tab\there", "\xc3\xa9t\xc3\xa9", "a\"b\"c"}) {
        SCOPED_TRACE(bad);
        const ApiResponse r = name(b, bad);
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(json::parse(r.body)["error"], "bad_name");
    }
    // The game was stored under an earlier name, so the board follows the player's current name.
    EXPECT_EQ(Board("daily/2026-12-31")["top"][0]["name"], "Faller");
    EXPECT_EQ(store->GameCount(), 1);
}

TEST_P(ApiTest, ATimedGameSentWithItsTapTimesIsVerifiedAndRanked) {
    const KeyPair player = MakeKeyPair();
    const SubmittedGame game = test::TimedGame(31);
    // A game without points would make the score checks below say little.
    ASSERT_GT(game.claimedScore, 0);
    const ApiResponse r = Submit(player, game);
    ASSERT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(json::parse(r.body)["score"], game.claimedScore);
    const json board = Board("Timed", {{"key", player.PublicHex()}});
    EXPECT_EQ(board["players"], 1);
    EXPECT_EQ(board["player"]["score"], game.claimedScore);
    // The same taps with the last one past the clock's minute are not the game played.
    SubmittedGame late = game;
    // Only the last tap is moved, so the order of the taps stays as it was and the clock alone is
    // broken.
    late.moves.back().time = kTimedLastMoveSeconds + 1;
    const ApiResponse refused = Submit(player, late);
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(json::parse(refused.body)["error"], "illegal_move");
}

TEST_P(ApiTest, TheSameGameSentAgainIsKeptOnce) {
    const KeyPair a = MakeKeyPair();
    const SubmittedGame g = OneStageGame(21);
    EXPECT_EQ(Submit(a, g).status, 201);
    const ApiResponse again = Submit(a, g);  // a new nonce: a client that never saw the answer
    // 200 instead of 201 tells the client that the game was already there. With the old nonce the
    // answer would have been 409.
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(json::parse(again.body)["duplicate"], true);
    EXPECT_EQ(store->GameCount(), 1);
    EXPECT_EQ(Board("OneStage")["players"], 1);
}

TEST_P(ApiTest, RateLimitsHoldBackAKeyAndAnAddressAndFillAgainWithTime) {
    ApiOptions limited;
    limited.keyPerSecond = 1;
    limited.keyBurst = 2;
    limited.addressPerSecond = 1;
    limited.addressBurst = 6;
    // Replaces the Api from SetUp, which has no limits.
    Start(limited);
    if (IsSkipped()) return;
    const KeyPair a = MakeKeyPair();
    EXPECT_EQ(Submit(a, OneStageGame(1)).status, 201);
    EXPECT_EQ(Submit(a, OneStageGame(2)).status, 201);
    // The clock stands still, so nothing refills: the key's burst of two is spent. The refused
    // request still counts against the address.
    const ApiResponse held = Submit(a, OneStageGame(3));
    EXPECT_EQ(held.status, 429);
    EXPECT_EQ(json::parse(held.body)["error"], "rate_limited");
    EXPECT_EQ(Submit(MakeKeyPair(), OneStageGame(4)).status, 201);  // another player is not held back
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Send("GET", "/v1/health", "").status, 200);
    // The six are three submissions by the first key, one by the second and two health checks.
    EXPECT_EQ(Send("GET", "/v1/health", "").status, 429);  // the address's six are spent
    // Three seconds at one request a second give both the key and the address room again.
    now += 3000;
    // 201 and not 200 shows that the held submission was not stored.
    EXPECT_EQ(Submit(a, OneStageGame(3)).status, 201);
    EXPECT_EQ(store->GameCount(), 4);
}

TEST_P(ApiTest, SubmissionsFromManyThreadsAtOnceAreEachStoredOnceAndRankedRight) {
    constexpr int kThreads = 8, kPlayers = 2, kGames = 5;
    // Sized before the threads start, so each thread writes to slots of its own and needs no lock.
    std::vector<std::pair<std::string, std::int64_t>> bests(kThreads * kPlayers);
    std::atomic<int> accepted{0}, replaysRefused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int p = 0; p < kPlayers; ++p) {
                const KeyPair keys = MakeKeyPair();
                std::int64_t best = 0;
                for (int g = 0; g < kGames; ++g) {
                    // The seeds never meet: thread 7, player 1, game 4 gives 715, and the parts
                    // for player and game stay below 100.
                    const SubmittedGame game = OneStageGame(static_cast<std::uint64_t>(100 * t + 10 * p + g + 1));
                    const std::string body = SubmissionJson(game);
                    // Each player has a new key, so its nonces can start at 1 without the
                    // fixture's shared counter.
                    const auto headers = SignedHeaders(keys, static_cast<std::uint64_t>(g + 1), "POST", "/v1/games", body);
                    if (Send("POST", "/v1/games", body, headers).status == 201) ++accepted;
                    if (Send("POST", "/v1/games", body, headers).status == 409) ++replaysRefused;
                    best = std::max(best, game.claimedScore);
                }
                // Thread 3's player 1 takes slot 7.
                bests[static_cast<std::size_t>(t * kPlayers + p)] = {keys.PublicHex(), best};
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(accepted.load(), kThreads * kPlayers * kGames);
    EXPECT_EQ(replaysRefused.load(), kThreads * kPlayers * kGames);
    EXPECT_EQ(store->GameCount(), kThreads * kPlayers * kGames);
    for (const auto& [key, score] : bests) {
        const json j = Board("OneStage", {{"top", "0"}, {"key", key}});
        EXPECT_EQ(j["players"], kThreads * kPlayers);
        EXPECT_EQ(j["player"]["score"], score);
        // A lambda in C++17 cannot capture a structured binding, so the score is copied first.
        const auto s = score;
        EXPECT_EQ(j["player"]["rank"], 1 + std::count_if(bests.begin(), bests.end(), [&](const auto& e) { return e.second > s; }));
    }
}

// The value is both the engine given to FreshStore and the end of the test's name, which gives
// each SQLite test a file of its own.
INSTANTIATE_TEST_SUITE_P(Stores, ApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tf::server
