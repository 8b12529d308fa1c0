// Load on the games server: fills a store with stored games (1,000,000 by default,
// written through the store's own transactions), starts a tilefall-server on it,
// then sends verified OneStage submissions from several kept-alive connections and
// times rank queries of stored players. Prints submissions per second and the rank
// query's p50 and p99; exits 1 when a submission was refused or a query failed.
//
//   server_load --store sqlite:/tmp/x.db [--games 1000000] [--submissions 40000]
//               [--queries 20000] [--connections 16] [--query-connections 8] [--fill-threads 8]
//               [--server build/release/src/server/tilefall-server]
#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <latch>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../tests/server/server_process.h"
#include "../tests/server/test_games.h"
#include "server/leaderboard_store.h"
#include "server/submission.h"

namespace {

using namespace tf;
using namespace tf::server;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string RandomHex(std::mt19937_64& rng, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (char& c : s) c = kDigits[rng() & 15];
    return s;
}

// Stored games as players leave them: most on OneStage and the modes, some on the
// last month's daily boards, a few games a player, scores spread as played.
void FillStore(LeaderboardStore& store, std::int64_t games, int threads, std::vector<std::string>& keys) {
    const std::int64_t players = std::max<std::int64_t>(1, games / 4);
    std::mt19937_64 keyRng(7);
    keys.resize(static_cast<std::size_t>(players));
    for (std::string& k : keys) k = RandomHex(keyRng, 64);
    std::atomic<std::int64_t> next{0};
    const std::int64_t baseMs = 1798718400000 - 30LL * 86400000;
    auto work = [&](int t) {
        std::mt19937_64 rng(static_cast<std::uint64_t>(100 + t));
        std::normal_distribution<double> oneStage(2600, 900), classic(6000, 4000), moves(3000, 1200);
        std::uint64_t nonce = 1;
        for (std::int64_t i; (i = next.fetch_add(1)) < games;) {
            GameRecord g;
            g.key = keys[static_cast<std::size_t>(rng() % static_cast<std::uint64_t>(players))];
            g.nonce = static_cast<std::uint64_t>(i) + 1 + nonce;  // grows for every key, as each game is later than the last
            g.digest = RandomHex(rng, 64);
            const int kind = static_cast<int>(rng() % 100);
            double score;
            if (kind < 50) g.boards = {"OneStage"}, score = oneStage(rng);
            else if (kind < 70) g.boards = {"Classic"}, score = classic(rng);
            else if (kind < 85) g.boards = {"Move"}, score = moves(rng);
            else {
                g.boards = {"daily/2026-12-" + std::to_string(10 + rng() % 20), "OneStage"};
                score = oneStage(rng);
            }
            g.score = 5 * std::clamp<std::int64_t>(static_cast<std::int64_t>(score / 5), 0, 10000);
            g.game = "filled";
            g.receivedMs = baseMs + i;
            store.Record(g);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
    for (std::thread& t : pool) t.join();
}

struct Submission {
    std::string body;
    httplib::Headers headers;
};

// CPU seconds the process has used (user and system), from /proc: a measure of the
// server's own work that a busy machine does not inflate as it does wall time.
double CpuSeconds(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char text[2048];
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = 0;
    const char* after = std::strrchr(text, ')');  // the name may hold spaces
    unsigned long long utime = 0, stime = 0;
    if (after) std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime);
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs `work(client, c)` on `connections` threads at once, each with a kept-alive
// connection of its own, and waits for them all. The connections are opened one
// after the other first: the HTTP library listens with a backlog of 5, and a burst of
// connections beyond it waits for the client's retransmissions.
template <class Work>
void OnEachConnection(int connections, int port, Work work) {
    std::vector<std::thread> threads;
    std::mutex opening;
    std::latch open(connections);
    for (int c = 0; c < connections; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            {
                std::lock_guard one(opening);
                client.Get("/v1/health");
            }
            open.arrive_and_wait();
            work(client, c);
        });
    for (std::thread& t : threads) t.join();
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    std::string where, program = "build/release/src/server/tilefall-server";
    std::int64_t games = 1'000'000, submissions = 40'000, queries = 20'000;
    int connections = 16, queryConnections = 8, fillThreads = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--store") where = v;
        else if (a == "--games") games = std::stoll(v);
        else if (a == "--submissions") submissions = std::stoll(v);
        else if (a == "--queries") queries = std::stoll(v);
        else if (a == "--connections") connections = std::stoi(v);
        else if (a == "--query-connections") queryConnections = std::stoi(v);
        else if (a == "--fill-threads") fillThreads = std::stoi(v);
        else if (a == "--server") program = v;
        else {
            std::fprintf(stderr, "server_load: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (where.empty()) {
        std::fprintf(stderr, "usage: server_load --store sqlite:FILE|POSTGRES [--games N] [--submissions N] ...\n");
        return 2;
    }
    if (sodium_init() < 0) return 1;

    std::vector<std::string> storedKeys;
    auto start = Clock::now();
    {
        auto store = LeaderboardStore::Open(where, static_cast<std::size_t>(fillThreads));
        if (store->GameCount() < games) FillStore(*store, games - store->GameCount(), fillThreads, storedKeys);
        else {
            FillStore(*store, 0, 1, storedKeys);  // only the keys: the same ones, from the same seed
        }
        std::printf("store %s: %lld games stored (filled in %.1f s)\n", store->Dialect(),
                    static_cast<long long>(store->GameCount()), Seconds(start));
        // The store alone, one thread: what a rank query costs without HTTP or a busy machine's queues.
        std::mt19937_64 rng(3);
        std::vector<double> direct;
        for (int i = 0; i < 2000; ++i) {
            const auto t0 = Clock::now();
            store->Board("OneStage", 10, storedKeys[rng() % storedKeys.size()], 5);
            direct.push_back(Seconds(t0) * 1000);
        }
        std::printf("store alone, one thread: rank query p50 %.3f ms, p99 %.3f ms\n", Percentile(direct, 0.5),
                    Percentile(direct, 0.99));
    }

    // The submissions, made and signed before the clock starts: each connection has
    // players of its own, whose nonces then arrive in order.
    start = Clock::now();
    std::vector<std::vector<Submission>> perConnection(static_cast<std::size_t>(connections));
    {
        std::vector<std::thread> makers;
        for (int c = 0; c < connections; ++c)
            makers.emplace_back([&, c] {
                KeyPair keys = MakeKeyPair();
                std::uint64_t nonce = 0;
                for (std::int64_t i = c; i < submissions; i += connections) {
                    if (nonce == 10) keys = MakeKeyPair(), nonce = 0;  // ten games a player
                    const SubmittedGame g = test::OneStageGame(static_cast<std::uint64_t>(5'000'000 + i));
                    Submission s;
                    s.body = SubmissionJson(g);
                    for (const auto& [k, v] : SignedHeaders(keys, ++nonce, "POST", "/v1/games", s.body)) s.headers.emplace(k, v);
                    perConnection[static_cast<std::size_t>(c)].push_back(std::move(s));
                }
            });
        for (std::thread& t : makers) t.join();
    }
    std::printf("made %lld signed OneStage games in %.1f s\n", static_cast<long long>(submissions), Seconds(start));
    {
        // The checks alone, one thread: the signature and the replay of each game.
        const auto verifier = MakeGameVerifier();
        const auto t0 = Clock::now();
        std::int64_t n = 0;
        for (const Submission& s : perConnection[0]) {
            const std::string message = SignedMessage("POST", "/v1/games", n + 1, s.body);
            (void)VerifySignature(s.headers.find(kKeyHeader)->second, s.headers.find(kSignatureHeader)->second, message);
            ++n;
        }
        const double signatures = Seconds(t0);
        const auto t1 = Clock::now();
        for (std::int64_t i = 0; i < n; ++i) (void)verifier->Verify(test::OneStageGame(static_cast<std::uint64_t>(5'000'000 + i)));
        std::printf("checks alone, one thread: a signature %.1f us; a game made and replayed %.1f us\n",
                    1e6 * signatures / static_cast<double>(n), 1e6 * Seconds(t1) / static_cast<double>(n));
    }

    test::ServerProcess server(program, {"--store", where, "--rate-address", "0", "--rate-key", "0", "--threads",
                                         std::to_string(connections + 4), "--connections", std::to_string(connections)});
    if (server.port() == 0) {
        std::fprintf(stderr, "server_load: the server did not start\n");
        return 1;
    }

    std::atomic<std::int64_t> stored{0}, refused{0};
    double cpu = CpuSeconds(server.pid());
    start = Clock::now();
    OnEachConnection(connections, server.port(), [&](httplib::Client& client, int c) {
        for (const Submission& s : perConnection[static_cast<std::size_t>(c)]) {
            auto r = client.Post("/v1/games", s.headers, s.body, "application/json");
            if (r && r->status == 201) ++stored;
            else if (++refused == 1)
                std::fprintf(stderr, "server_load: a submission came back %s\n",
                             r ? (std::to_string(r->status) + " " + r->body).c_str() : httplib::to_string(r.error()).c_str());
        }
    });
    const double sendSeconds = Seconds(start);
    const double submitCpu = CpuSeconds(server.pid()) - cpu;
    std::printf("submissions: %lld verified and stored, %lld refused, in %.2f s: %.0f verified submissions/s "
                "(server CPU %.0f us a submission)\n",
                static_cast<long long>(stored.load()), static_cast<long long>(refused.load()), sendSeconds,
                static_cast<double>(stored.load()) / sendSeconds, 1e6 * submitCpu / static_cast<double>(std::max<std::int64_t>(1, stored.load())));

    // Rank queries of stored players on the biggest board, with their neighbours.
    std::vector<std::vector<double>> times(static_cast<std::size_t>(queryConnections));
    cpu = CpuSeconds(server.pid());
    start = Clock::now();
    OnEachConnection(queryConnections, server.port(), [&](httplib::Client& client, int c) {
        std::mt19937_64 rng(static_cast<std::uint64_t>(c));
        for (std::int64_t i = c; i < queries; i += queryConnections) {
            const std::string& key = storedKeys[rng() % storedKeys.size()];
            const std::string path = "/v1/leaderboards/OneStage?top=10&around=5&key=" + key;
            const auto t0 = Clock::now();
            auto r = client.Get(path.c_str());
            const double ms = Seconds(t0) * 1000;
            if (r && r->status == 200) times[static_cast<std::size_t>(c)].push_back(ms);
        }
    });
    std::vector<double> all;
    for (const auto& t : times) all.insert(all.end(), t.begin(), t.end());
    const double queryCpu = CpuSeconds(server.pid()) - cpu;
    std::printf("rank queries (top 10, the player, 5 either side) from %d clients at once: %zu in %.2f s, p50 %.2f ms, "
                "p99 %.2f ms (server CPU %.0f us a query)\n",
                queryConnections, all.size(), Seconds(start), Percentile(all, 0.5), Percentile(all, 0.99),
                1e6 * queryCpu / static_cast<double>(std::max<std::size_t>(1, all.size())));
    // One client alone: the latency of a query that waits for no other.
    std::vector<double> alone;
    OnEachConnection(1, server.port(), [&](httplib::Client& client, int) {
        std::mt19937_64 rng(99);
        for (int i = 0; i < 2000; ++i) {
            const std::string path = "/v1/leaderboards/OneStage?top=10&around=5&key=" + storedKeys[rng() % storedKeys.size()];
            const auto t0 = Clock::now();
            auto r = client.Get(path.c_str());
            if (r && r->status == 200) alone.push_back(Seconds(t0) * 1000);
        }
    });
    std::printf("rank queries from one client alone: %zu, p50 %.2f ms, p99 %.2f ms\n", alone.size(), Percentile(alone, 0.5),
                Percentile(alone, 0.99));
    // A load that lost a submission or a query is no figure: say so by the exit status.
    return refused.load() == 0 && static_cast<std::int64_t>(all.size()) == queries ? 0 : 1;
}
