// The store's transactions and queries, one code for both engines.
#include "server/leaderboard_store.h"

#include <algorithm>
#include <thread>

#include "server/migrations.h"
#include "server/request_signing.h"

namespace tf::server {
namespace {

// Equal scores rank the earlier game first: the tiebreak falls as time goes on.
constexpr std::int64_t kTieBase = 4'000'000'000'000'000;
constexpr int kShards = 16;
constexpr int kWriteTries = 8;

// A key's shard of a board's player count: its first hex digit (keys are random).
std::int64_t ShardOf(const std::string& key) {
    const char c = key.empty() ? '0' : key[0];
    const int digit = c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0';
    return (digit % kShards + kShards) % kShards;
}

bool IsPostgres(const std::string& where) {
    return where.rfind("postgresql:", 0) == 0 || where.rfind("postgres:", 0) == 0 || where.find('=') != std::string::npos;
}

}  // namespace

std::unique_ptr<LeaderboardStore> LeaderboardStore::Open(const std::string& where, std::size_t connections) {
    std::unique_ptr<LeaderboardStore> store;
    if (where.rfind("sqlite:", 0) == 0) {
        const std::string file = where.substr(7);
        // Commits never copy the log back into the file themselves (a copy ends in an
        // fsync that held every writer for seconds on a busy disk): a thread of the
        // store does it on a connection of its own.
        store.reset(new LeaderboardStore(
            [file] {
                auto c = OpenSqlite(file);
                c->Script("PRAGMA wal_autocheckpoint=0");
                return c;
            },
            connections, true));
        store->StartCheckpoints(OpenSqlite(file));
    } else if (IsPostgres(where)) {
        store.reset(new LeaderboardStore([where] { return OpenPostgres(where); }, connections, false));
    } else {
        throw SqlError(SqlError::Kind::Other, "a store is sqlite:FILE or a PostgreSQL connection string: " + where);
    }
    auto lease = store->pool_.Take();
    store->dialect_ = lease->Dialect();
    Migrate(*lease);
    return store;
}

LeaderboardStore::LeaderboardStore(ConnectionPool::Opener open, std::size_t connections, bool oneWriter)
    : pool_(std::move(open), connections), oneWriter_(oneWriter),
      maxBatches_(oneWriter ? 1 : static_cast<int>(std::max<std::size_t>(1, connections / 2))) {}

LeaderboardStore::~LeaderboardStore() {
    if (!checkpointer_.joinable()) return;
    {
        std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
}

void LeaderboardStore::StartCheckpoints(std::unique_ptr<SqlConnection> connection) {
    checkpointer_ = std::thread([this, c = std::move(connection)] {
        std::unique_lock lock(checkpointMutex_);
        while (!stopping_) {
            checkpointWake_.wait_for(lock, std::chrono::milliseconds(250));
            const bool last = stopping_;
            lock.unlock();
            try {
                // PASSIVE: copies what no reader still needs, and never holds back a writer;
                // the last one, as the store closes, empties the log.
                c->Script(last ? "PRAGMA wal_checkpoint(TRUNCATE)" : "PRAGMA wal_checkpoint(PASSIVE)");
            } catch (const SqlError&) {
                // Busy: the next round copies it.
            }
            lock.lock();
        }
    });
}

// One write transaction, tried again while the engine says another one was in the way.
template <class Work>
auto LeaderboardStore::Write(Work work) {
    for (int attempt = 1;; ++attempt) {
        std::unique_lock turn(writer_, std::defer_lock);
        if (oneWriter_) turn.lock();
        auto c = pool_.Take();
        try {
            c->Begin();
            auto result = work(*c);
            if (result.second) c->Commit();
            else c->Rollback();
            return result.first;
        } catch (const SqlError& e) {
            c->Rollback();
            if (e.kind != SqlError::Kind::Busy || attempt == kWriteTries) throw;
        }
        turn = {};
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt));
    }
}

void LeaderboardStore::CounterChanges::Add(const CounterChanges& other) {
    for (const auto& [at, delta] : other.scores) scores[at] += delta;
    for (const auto& [at, n] : other.players) players[at] += n;
}

// The shared rows, each once and in ascending order (the maps' order): every writer
// takes them in the same order, after all its rows of single players.
void LeaderboardStore::CounterChanges::Apply(SqlConnection& c) const {
    for (const auto& [at, delta] : scores)
        if (delta != 0) c.Run(Sql::AddScoreCount, {at.first, at.second, delta});
    for (const auto& [at, n] : players)
        if (n != 0) c.Run(Sql::AddBoardPlayer, {at.first, at.second, n});
}

RecordResult LeaderboardStore::Record(const GameRecord& g) {
    // Whoever finds a batch free (SQLite: one at a time; PostgreSQL: several) writes
    // every game waiting, its own among them, in one transaction (each game in a
    // savepoint of its own, the shared counters summed and written once at the end),
    // while the others wait for it. A commit then carries many games, and SQLite's
    // write lock never passes from thread to thread between them.
    Pending mine;
    mine.game = &g;
    std::unique_lock lock(batchMutex_);
    pending_.push_back(&mine);
    while (!mine.done) {
        if (mine.taken || batchesRunning_ >= maxBatches_) {
            batchDone_.wait(lock);
            continue;
        }
        ++batchesRunning_;
        std::vector<Pending*> batch;
        batch.swap(pending_);
        for (Pending* p : batch) p->taken = true;
        lock.unlock();
        WriteBatch(batch);
        lock.lock();
        for (Pending* p : batch) p->done = true;
        --batchesRunning_;
        batchDone_.notify_all();
    }
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.result;
}

void LeaderboardStore::WriteBatch(const std::vector<Pending*>& batch) {
    try {
        Write([&](SqlConnection& c) -> std::pair<int, bool> {
            CounterChanges counters;
            for (Pending* p : batch) {
                p->error = nullptr;
                c.Script("SAVEPOINT one_game");
                try {
                    CounterChanges mine;
                    auto [result, keep] = RecordIn(c, *p->game, mine);
                    c.Script(keep ? "RELEASE one_game" : "ROLLBACK TO one_game; RELEASE one_game");
                    if (keep) counters.Add(mine);
                    p->result = result;
                } catch (const SqlError& e) {
                    if (e.kind == SqlError::Kind::Busy) throw;  // the whole batch is tried again
                    c.Script("ROLLBACK TO one_game; RELEASE one_game");
                    p->error = std::current_exception();
                }
            }
            counters.Apply(c);
            return {0, true};
        });
    } catch (...) {
        for (Pending* p : batch) p->error = std::current_exception();
    }
}

std::pair<RecordResult, bool> LeaderboardStore::RecordIn(SqlConnection& c, const GameRecord& g,
                                                         CounterChanges& counters) {
    RecordResult r;
    // The player's row first: it holds back any other write of the same key.
    if (c.Run(Sql::AdvanceNonce, {g.key, static_cast<std::int64_t>(g.nonce), g.receivedMs}).changed == 0) {
        r.outcome = WriteOutcome::ReplayedNonce;
        return {r, false};
    }
    if (c.Run(Sql::InsertGame, {g.key, g.digest, g.boards.empty() ? std::string() : g.boards.front(), g.score,
                                g.game, g.receivedMs})
            .changed == 0) {
        r.outcome = WriteOutcome::Duplicate;  // kept already; the nonce still moves on
        return {r, true};
    }
    for (const std::string& id : g.achievements)
        if (c.Run(Sql::Unlock, {g.key, id, g.receivedMs}).changed > 0) r.unlocked.push_back(id);
    for (const std::string& board : g.boards) {
        const SqlResult best = c.Run(Sql::BestOf, {board, g.key});
        const std::int64_t tiebreak = kTieBase - g.receivedMs;
        if (best.rows.empty()) {
            c.Run(Sql::InsertBest, {board, g.key, g.score, tiebreak});
            counters.scores[{board, g.score}] += 1;
            counters.players[{board, ShardOf(g.key)}] += 1;
        } else if (best.Int(0, 0) < g.score) {
            c.Run(Sql::UpdateBest, {board, g.key, g.score, tiebreak});
            counters.scores[{board, best.Int(0, 0)}] -= 1;
            counters.scores[{board, g.score}] += 1;
        }
    }
    return {r, true};
}

WriteOutcome LeaderboardStore::SetName(const std::string& key, std::uint64_t nonce, const std::string& name,
                                       std::int64_t nowMs) {
    return Write([&](SqlConnection& c) -> std::pair<WriteOutcome, bool> {
        if (c.Run(Sql::AdvanceNonce, {key, static_cast<std::int64_t>(nonce), nowMs}).changed == 0)
            return {WriteOutcome::ReplayedNonce, false};
        const std::string folded = FoldedName(name);
        const SqlResult owner = c.Run(Sql::KeyOfName, {folded});
        if (!owner.rows.empty() && owner.Text(0, 0) != key) return {WriteOutcome::NameTaken, false};
        try {
            c.Run(Sql::SetName, {key, name, folded});
        } catch (const SqlError& e) {
            // Another server gave the name away between the look and the write.
            if (e.kind == SqlError::Kind::Constraint) return {WriteOutcome::NameTaken, false};
            throw;
        }
        return {WriteOutcome::Done, true};
    });
}

std::string LeaderboardStore::NameFor(const std::string& key, const SqlCell& name) const {
    if (name && !name->empty()) return *name;
    return "Player " + key.substr(0, 6);
}

BoardView LeaderboardStore::Board(const std::string& board, int top, const std::string& key, int around) {
    auto c = pool_.Take();
    // One snapshot for the count, the ranks and the neighbours, so they agree even
    // while other games are being stored.
    c->BeginRead();
    try {
        BoardView view = BoardIn(*c, board, top, key, around);
        c->Rollback();
        return view;
    } catch (...) {
        c->Rollback();
        throw;
    }
}

BoardView LeaderboardStore::BoardIn(SqlConnection& connection, const std::string& board, int top,
                                    const std::string& key, int around) const {
    BoardView view;
    SqlConnection* c = &connection;
    // The count of players and the asked-for player's best, rank and name in one
    // statement (each statement is a round trip to PostgreSQL).
    const SqlResult mine = c->Run(Sql::BoardAndPlayer, {board, key});
    view.players = mine.Int(0, 0);
    auto entries = [&](const SqlResult& rows) {
        std::vector<BoardEntry> out;
        for (std::size_t i = 0; i < rows.rows.size(); ++i)
            out.push_back({0, rows.Text(i, 0), NameFor(rows.Text(i, 0), rows.rows[i][1]), rows.Int(i, 2)});
        return out;
    };
    if (top > 0) {
        view.top = entries(c->Run(Sql::Top, {board, std::int64_t{top}}));
        for (std::size_t i = 0; i < view.top.size(); ++i)
            view.top[i].rank = i > 0 && view.top[i].score == view.top[i - 1].score ? view.top[i - 1].rank
                                                                                   : static_cast<std::int64_t>(i) + 1;
    }
    if (key.empty() || mine.rows.empty() || !mine.rows[0][1]) return view;
    const std::int64_t score = mine.Int(0, 1), tiebreak = mine.Int(0, 2), above = mine.Int(0, 4);
    view.player = BoardEntry{above + 1, key, NameFor(key, mine.rows[0][3]), score};
    if (around <= 0) return view;

    // Neighbours' ranks from the counts of the scores between theirs and the player's.
    std::vector<BoardEntry> higher = entries(c->Run(Sql::Above, {board, score, tiebreak, key, std::int64_t{around}}));
    std::vector<BoardEntry> lower = entries(c->Run(Sql::Below, {board, score, tiebreak, key, std::int64_t{around}}));
    if (!higher.empty()) {
        const SqlResult between = c->Run(Sql::PlayersBetween, {board, score, higher.back().score});
        for (BoardEntry& e : higher) {
            std::int64_t passed = 0;  // players with a score above the player's, up to this one's
            for (std::size_t i = 0; i < between.rows.size(); ++i)
                if (between.Int(i, 0) <= e.score) passed += between.Int(i, 1);
            e.rank = above + 1 - passed;
        }
    }
    if (!lower.empty()) {
        const SqlResult between = c->Run(Sql::PlayersBetween, {board, lower.back().score, score});
        for (BoardEntry& e : lower) {
            std::int64_t more = 0;  // players above this one's score, up to the player's
            for (std::size_t i = 0; i < between.rows.size(); ++i)
                if (between.Int(i, 0) > e.score) more += between.Int(i, 1);
            e.rank = above + 1 + more;
        }
    }
    std::reverse(higher.begin(), higher.end());
    view.around = std::move(higher);
    view.around.push_back(*view.player);
    view.around.insert(view.around.end(), lower.begin(), lower.end());
    return view;
}

std::vector<Unlocked> LeaderboardStore::Achievements(const std::string& key) {
    auto c = pool_.Take();
    const SqlResult rows = c->Run(Sql::AchievementsOf, {key});
    std::vector<Unlocked> out;
    for (std::size_t i = 0; i < rows.rows.size(); ++i) out.push_back({rows.Text(i, 0), rows.Int(i, 1)});
    return out;
}

std::int64_t LeaderboardStore::GameCount() {
    auto c = pool_.Take();
    return c->Run(Sql::GameCount, {}).Int();
}

}  // namespace tf::server
