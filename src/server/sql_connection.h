// The two stores (SQLite, PostgreSQL) behind one small interface: a connection runs
// the server's statements, each named by `Sql` and prepared once per connection (on
// its first use), with parameters bound, never pasted into the text. Results come back as
// text (or nothing for NULL), the form both engines can always give.
#pragma once
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tf::server {

// Every statement the server runs (statements.cpp has their text).
enum class Sql : int {
    AdvanceNonce,
    InsertGame,
    BestOf,
    InsertBest,
    UpdateBest,
    AddScoreCount,
    AddBoardPlayer,
    Unlock,
    PlayersBetween,
    BoardAndPlayer,
    Top,
    Above,
    Below,
    AchievementsOf,
    KeyOfName,
    SetName,
    GameCount,
    SchemaVersion,
    RecordMigration,
    kCount
};
const char* SqlText(Sql statement);

using SqlParam = std::variant<std::int64_t, std::string>;
using SqlCell = std::optional<std::string>;
struct SqlResult {
    std::vector<std::vector<SqlCell>> rows;
    std::int64_t changed = 0;  // rows inserted, updated or deleted
    std::int64_t Int(std::size_t row = 0, std::size_t column = 0) const;
    std::string Text(std::size_t row, std::size_t column) const;
};

struct SqlError : std::runtime_error {
    enum class Kind { Busy, Constraint, Other };  // Busy: try the transaction again
    Kind kind;
    SqlError(Kind k, const std::string& what) : std::runtime_error(what), kind(k) {}
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual const char* Dialect() const = 0;  // "sqlite" or "postgresql"
    virtual void Script(const std::string& sql) = 0;  // the schema's own statements, no parameters
    virtual SqlResult Run(Sql statement, const std::vector<SqlParam>& params) = 0;
    virtual void Begin() = 0;  // a write transaction
    virtual void BeginRead() = 0;  // a read transaction: every statement sees the same moment
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool Healthy() const = 0;  // false once the link to the database is lost
    // Inside a write transaction: holds the schema's lock until it ends, so servers
    // started together migrate one after the other (SQLite's write lock already does).
    virtual void LockSchema() = 0;
};

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& file);           // throws SqlError
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& connection);  // throws SqlError

// Connections lent to one request at a time; made on demand up to `limit`.
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<SqlConnection>()>;
    ConnectionPool(Opener open, std::size_t limit);
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> c) : pool_(&pool), c_(std::move(c)) {}
        Lease(Lease&& other) noexcept : pool_(std::exchange(other.pool_, nullptr)), c_(std::move(other.c_)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        SqlConnection* operator->() const { return c_.get(); }
        SqlConnection& operator*() const { return *c_; }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<SqlConnection> c_;
    };
    Lease Take();

private:
    Opener open_;
    std::size_t limit_;
    std::size_t open_count_ = 0;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    std::mutex mutex_;
    std::condition_variable_any returned_;
};

}  // namespace tf::server
