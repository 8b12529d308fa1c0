// The embedded store: one SQLite file in WAL mode, so readers never wait for the
// writer. Parameters are bound by their names ($1, $2, ...), whatever order the
// statement's text mentions them in.
#include <sqlite3.h>

#include <array>
#include <thread>

#include "server/sql_connection.h"

namespace tf::server {
namespace {

// Run looks up the statement through Prepare, binds the parameters, steps through the rows and
// copies them out as text, while Error turns SQLite's codes into the kinds callers act on.
// Statements stay prepared until the destructor.
class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& file) {
        // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use
        // it at the same time.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed after the message is copied.
            sqlite3_close(db_);
            throw SqlError(SqlError::Kind::Other, "cannot open " + file + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        // WAL: readers and the one writer go on together; NORMAL syncs at checkpoints,
        // which in WAL mode loses no committed transaction to a crash of the program.
        Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-65536;");
    }
    ~SqliteConnection() override {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones. Finalizing a null statement does nothing.
        for (Prepared& p : prepared_) sqlite3_finalize(p.stmt);
        sqlite3_close(db_);
    }

    const char* Dialect() const override { return "sqlite"; }

    void Script(const std::string& sql) override {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            const std::string why = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            throw Error(rc, why);
        }
    }

    SqlResult Run(Sql statement, const std::vector<SqlParam>& params) override {
        Prepared& p = Prepare(statement);
        // A statement must be reset before it can be bound again, and an earlier call may have
        // left by an exception. Clearing the bindings makes a parameter not given this time NULL
        // rather than its old value.
        sqlite3_reset(p.stmt);
        sqlite3_clear_bindings(p.stmt);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int at = i < p.slots.size() ? p.slots[i] : 0;
            if (at == 0) throw SqlError(SqlError::Kind::Other, std::string("too many parameters for ") + SqlText(statement));
            int rc;
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) rc = sqlite3_bind_int64(p.stmt, at, *n);
            else {
                const std::string& t = std::get<std::string>(params[i]);
                // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
                rc = sqlite3_bind_text(p.stmt, at, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) throw Error(rc, sqlite3_errmsg(db_));
        }
        SqlResult result;
        const int columns = sqlite3_column_count(p.stmt);
        for (;;) {
            const int rc = sqlite3_step(p.stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // The message is copied before the reset, which may replace it.
                const std::string why = sqlite3_errmsg(db_);
                sqlite3_reset(p.stmt);
                throw Error(rc, why);
            }
            auto& row = result.rows.emplace_back();
            for (int c = 0; c < columns; ++c) {
                // The text is fetched before its length, since sqlite3_column_bytes then counts
                // the bytes of that same text. A null pointer here stands for NULL.
                const unsigned char* text = sqlite3_column_text(p.stmt, c);
                if (text) row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                                       static_cast<std::size_t>(sqlite3_column_bytes(p.stmt, c))));
                else row.emplace_back(std::nullopt);
            }
        }
        // sqlite3_changes keeps the count of the last write, so a statement that returns columns
        // would otherwise report an older statement's number.
        result.changed = columns == 0 ? sqlite3_changes(db_) : 0;
        sqlite3_reset(p.stmt);
        return result;
    }

    // IMMEDIATE takes the write lock at once, so a transaction never fails halfway
    // for want of it; the busy timeout waits for another process's writer.
    void Begin() override { Script("BEGIN IMMEDIATE"); }
    // A plain BEGIN is deferred: the snapshot is taken at the first read, not here, and holds
    // until the transaction ends.
    void BeginRead() override { Script("BEGIN"); }
    void Commit() override { Script("COMMIT"); }
    void Rollback() override {
        // Autocommit is off only inside a transaction. SQLite ends the transaction itself on some
        // errors, and then there is nothing left to roll back.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // There is no server link to lose, so ConnectionPool puts this connection back after each
    // lease.
    bool Healthy() const override { return true; }
    void LockSchema() override {}

private:
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::vector<int> slots;  // slots[i]: where $(i + 1) binds
    };

    static SqlError Error(int rc, const std::string& why) {
        // Extended codes keep the primary one in their low byte: 2067, a unique violation, gives
        // 19, SQLITE_CONSTRAINT.
        const int primary = rc & 0xff;
        const SqlError::Kind kind = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? SqlError::Kind::Busy
                                    : primary == SQLITE_CONSTRAINT                     ? SqlError::Kind::Constraint
                                                                                       : SqlError::Kind::Other;
        return SqlError(kind, "sqlite: " + why);
    }

    Prepared& Prepare(Sql statement) {
        Prepared& p = prepared_[static_cast<std::size_t>(statement)];
        if (p.stmt) return p;
        const char* text = SqlText(statement);
        if (sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, &p.stmt, nullptr) != SQLITE_OK)
            throw Error(sqlite3_errcode(db_), std::string(sqlite3_errmsg(db_)) + " in " + text);
        const int count = sqlite3_bind_parameter_count(p.stmt);
        // SQLite numbers $ names by first appearance. In a text that mentions $2 before $1, $2 has
        // index 1 and $1 index 2, so slots becomes {2, 1} and params[0] binds at 2. A gap in the
        // numbering finds no index and throws.
        for (int i = 1; i <= count; ++i) {
            const int at = sqlite3_bind_parameter_index(p.stmt, ("$" + std::to_string(i)).c_str());
            if (at == 0) throw SqlError(SqlError::Kind::Other, std::string("parameters must be $1..$n in ") + text);
            p.slots.push_back(at);
        }
        return p;
    }

    sqlite3* db_ = nullptr;
    std::array<Prepared, static_cast<std::size_t>(Sql::kCount)> prepared_{};
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& file) { return std::make_unique<SqliteConnection>(file); }

}  // namespace tf::server
