// The shared store: a PostgreSQL connection through libpq, its statements prepared
// by name on first use and run with text parameters. Several servers may share one
// database (leaderboard_store.cpp orders the rows a transaction locks).
#include <libpq-fe.h>

#include <array>
#include <cstring>

#include "server/sql_connection.h"

namespace tf::server {
namespace {

// An advisory lock number of our own for migrations ("tilefall" in ASCII).
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7235439143315908972)";

// Each call goes to libpq and hands its PGresult to Check, which frees it and either returns the
// rows as text or throws a SqlError whose kind tells the caller whether to try again. Run prepares
// a statement the first time this connection meets it and executes it by name after that. The
// object owns one PGconn and has no lock of its own, so one thread at a time may use it.
class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& connection) : conn_(PQconnectdb(connection.c_str())) {
        // PQconnectdb gives null only when it cannot allocate; other failures leave an object that
        // holds the message and still needs PQfinish. The message is copied first because PQfinish
        // frees it.
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            const std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw SqlError(SqlError::Kind::Other, "cannot connect to PostgreSQL: " + why);
        }
        Script("SET client_min_messages = warning");
    }
    ~PostgresConnection() override { PQfinish(conn_); }

    const char* Dialect() const override { return "postgresql"; }

    // PQexec accepts several statements separated by semicolons, stops at the first that fails and
    // returns only the last result, which is enough for Check to throw on.
    void Script(const std::string& sql) override { Check(PQexec(conn_, sql.c_str())); }

    SqlResult Run(Sql statement, const std::vector<SqlParam>& params) override {
        const std::size_t slot = static_cast<std::size_t>(statement);
        const std::string name = "s" + std::to_string(slot);
        // The flag is set only after Check passes, so a failed prepare is tried again on the next
        // call. Prepared statements belong to the session and outlive a rollback, so the flag
        // stays true to the server.
        if (!prepared_[slot]) {
            Check(PQprepare(conn_, name.c_str(), SqlText(statement), 0, nullptr));
            prepared_[slot] = true;
        }
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const SqlParam& p : params)
            texts.push_back(std::holds_alternative<std::int64_t>(p) ? std::to_string(std::get<std::int64_t>(p))
                                                                     : std::get<std::string>(p));
        // The pointers are taken only once texts is complete: a string moved by a growing vector
        // could leave its c_str() dangling.
        std::vector<const char*> values;
        for (const std::string& t : texts) values.push_back(t.c_str());
        PGresult* res = PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                       nullptr, 0);
        return Check(res);
    }

    void Begin() override { Script("BEGIN"); }
    // REPEATABLE READ keeps one snapshot for the whole transaction; under PostgreSQL's default
    // level each statement would see newer commits.
    void BeginRead() override { Script("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
    void Commit() override { Script("COMMIT"); }
    void Rollback() override {
        // The result is dropped without Check, so a rollback made while handling another error
        // does not throw over it.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
    }
    bool Healthy() const override { return PQstatus(conn_) == CONNECTION_OK; }
    void LockSchema() override { Script(kSchemaLock); }

private:
    // Takes ownership of res and clears it on both the error and the normal path. A null res reads
    // as a fatal error with no SQLSTATE, and its message then comes from the connection.
    SqlResult Check(PGresult* res) {
        const ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
            const std::string code = state ? state : "";
            const std::string why = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
            PQclear(res);
            // 40001 serialization failure, 40P01 deadlock: the transaction may be tried again.
            const SqlError::Kind kind = code == "40001" || code == "40P01" ? SqlError::Kind::Busy
                                        : code.rfind("23", 0) == 0         ? SqlError::Kind::Constraint
                                                                           : SqlError::Kind::Other;
            throw SqlError(kind, "postgresql: " + why);
        }
        SqlResult result;
        const int rows = PQntuples(res), columns = PQnfields(res);
        result.rows.resize(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            auto& row = result.rows[static_cast<std::size_t>(r)];
            row.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(res, r, c)) row.emplace_back(std::nullopt);
                else row.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<std::size_t>(PQgetlength(res, r, c))));
            }
        }
        const char* tuples = PQcmdTuples(res);
        // PQcmdTuples gives an empty string for commands that count no rows, such as BEGIN, and
        // stoll would throw on it.
        result.changed = tuples && *tuples ? std::stoll(tuples) : 0;
        PQclear(res);
        return result;
    }

    PGconn* conn_;
    std::array<bool, static_cast<std::size_t>(Sql::kCount)> prepared_{};
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& connection) {
    return std::make_unique<PostgresConnection>(connection);
}

}  // namespace tf::server
