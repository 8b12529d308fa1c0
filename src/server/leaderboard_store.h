// Verified games, the best score of each player on each board, ranks and
// achievements, on SQLite or PostgreSQL. A board is a mode ("Classic", "Timed",
// "Move", "OneStage") or a day's daily board ("daily/2026-12-31").
//
// Every change first advances the key's nonce in its transaction (a nonce not above
// the last accepted one changes nothing), so a request replayed to any server sharing
// the database is refused, and a game is stored once per key. Games arriving together
// share one transaction (a savepoint each). Ranks are competition ranks: one plus the
// number of players with a higher best score.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/sql_connection.h"

namespace tf::server {

struct GameRecord {
    std::string key;
    std::uint64_t nonce = 0;
    std::string digest;               // the game's own digest: the same game is kept once per key
    std::vector<std::string> boards;  // the boards it counts on
    std::int64_t score = 0;
    std::string game;                 // the game as submitted, for checking it again later
    std::int64_t receivedMs = 0;
    std::vector<std::string> achievements;
};

enum class WriteOutcome { Done, Duplicate, ReplayedNonce, NameTaken };

struct RecordResult {
    WriteOutcome outcome = WriteOutcome::Done;
    std::vector<std::string> unlocked;  // achievements this game unlocked first
};

struct BoardEntry {
    std::int64_t rank = 0;
    std::string key;
    std::string name;
    std::int64_t score = 0;
};

struct BoardView {
    std::int64_t players = 0;
    std::vector<BoardEntry> top;
    std::optional<BoardEntry> player;  // the asked-for player, when on the board
    std::vector<BoardEntry> around;    // up to `around` entries either side of the player, best first
};

struct Unlocked {
    std::string id;
    std::int64_t unlockedMs = 0;
};

class LeaderboardStore {
public:
    // "sqlite:FILE" or a PostgreSQL connection string ("postgresql://..." or
    // "host=... dbname=..."). Migrates the schema. Throws SqlError.
    static std::unique_ptr<LeaderboardStore> Open(const std::string& where, std::size_t connections = 16);
    ~LeaderboardStore();

    const char* Dialect() const { return dialect_.c_str(); }
    RecordResult Record(const GameRecord& game);
    WriteOutcome SetName(const std::string& key, std::uint64_t nonce, const std::string& name, std::int64_t nowMs);
    BoardView Board(const std::string& board, int top, const std::string& key, int around);
    std::vector<Unlocked> Achievements(const std::string& key);
    std::int64_t GameCount();

private:
    LeaderboardStore(ConnectionPool::Opener open, std::size_t connections, bool oneWriter);
    void StartCheckpoints(std::unique_ptr<SqlConnection> connection);
    struct Pending {
        const GameRecord* game = nullptr;
        RecordResult result;
        std::exception_ptr error;
        bool taken = false;  // a batch is writing it
        bool done = false;
    };
    template <class Work>
    auto Write(Work work);
    // What games change in the rows every player shares: players per best score, per board shard.
    struct CounterChanges {
        std::map<std::pair<std::string, std::int64_t>, std::int64_t> scores, players;
        void Add(const CounterChanges& other);
        void Apply(SqlConnection& c) const;
    };
    // One game's own rows; its counter changes go to `counters`. false: roll it back.
    static std::pair<RecordResult, bool> RecordIn(SqlConnection& c, const GameRecord& g, CounterChanges& counters);
    void WriteBatch(const std::vector<Pending*>& batch);
    std::string NameFor(const std::string& key, const SqlCell& name) const;
    BoardView BoardIn(SqlConnection& c, const std::string& board, int top, const std::string& key, int around) const;

    ConnectionPool pool_;
    bool oneWriter_;  // SQLite: writes take turns in this process rather than in the busy handler
    std::mutex writer_;
    std::mutex batchMutex_;
    std::condition_variable batchDone_;
    std::vector<Pending*> pending_;
    int batchesRunning_ = 0;
    int maxBatches_;  // SQLite 1; PostgreSQL half the connections, the rest for reads
    std::string dialect_;
    std::thread checkpointer_;  // SQLite: copies the write-ahead log into the file
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
};

}  // namespace tf::server
