// The schema, migration by migration. Never edit a migration that has shipped: add one.
#include "server/migrations.h"

#include <chrono>
#include <string>
#include <vector>

namespace tf::server {
namespace {

// "{clustered}" is where SQLite keeps a table in its primary key's order (no row
// numbers); PostgreSQL has no such clause and needs none.
const std::vector<const char*>& Migrations() {
    static const std::vector<const char*> all = {
        // 1: players, verified games, each player's best per board, and the counts ranks are summed from.
        "CREATE TABLE players ("
        "  key TEXT PRIMARY KEY,"
        "  name TEXT,"
        "  name_folded TEXT UNIQUE,"
        "  last_nonce BIGINT NOT NULL,"
        "  created BIGINT NOT NULL);"
        "CREATE TABLE games ("
        "  key TEXT NOT NULL REFERENCES players(key),"
        "  digest TEXT NOT NULL,"
        "  board TEXT NOT NULL,"
        "  score BIGINT NOT NULL,"
        "  game TEXT NOT NULL,"
        "  received BIGINT NOT NULL);"
        // Games are appended in the order they come; the index keeps each game once per key.
        "CREATE UNIQUE INDEX games_once ON games(key, digest);"
        "CREATE TABLE bests ("
        "  board TEXT NOT NULL,"
        "  key TEXT NOT NULL REFERENCES players(key),"
        "  score BIGINT NOT NULL,"
        "  tiebreak BIGINT NOT NULL,"
        "  PRIMARY KEY (board, key)){clustered};"
        "CREATE INDEX bests_by_rank ON bests(board, score, tiebreak, key);"
        "CREATE TABLE score_counts ("
        "  board TEXT NOT NULL,"
        "  score BIGINT NOT NULL,"
        "  players BIGINT NOT NULL,"
        "  PRIMARY KEY (board, score)){clustered};"
        "CREATE TABLE board_players ("
        "  board TEXT NOT NULL,"
        "  shard BIGINT NOT NULL,"
        "  players BIGINT NOT NULL,"
        "  PRIMARY KEY (board, shard)){clustered};"
        "CREATE TABLE achievements ("
        "  key TEXT NOT NULL REFERENCES players(key),"
        "  id TEXT NOT NULL,"
        "  unlocked BIGINT NOT NULL,"
        "  PRIMARY KEY (key, id)){clustered};",
    };
    return all;
}

std::string ForDialect(std::string sql, const std::string& dialect) {
    const std::string mark = "{clustered}";
    const std::string with = dialect == "sqlite" ? " WITHOUT ROWID" : "";
    for (std::size_t at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at + with.size()))
        sql.replace(at, mark.size(), with);
    return sql;
}

}  // namespace

int LatestSchemaVersion() { return static_cast<int>(Migrations().size()); }

int Migrate(SqlConnection& c) {
    c.Begin();
    try {
        c.LockSchema();
        c.Script("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied BIGINT NOT NULL)");
        int version = static_cast<int>(c.Run(Sql::SchemaVersion, {}).Int());
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
        for (; version < LatestSchemaVersion(); ++version) {
            c.Script(ForDialect(Migrations()[static_cast<std::size_t>(version)], c.Dialect()));
            c.Run(Sql::RecordMigration, {std::int64_t{version + 1}, static_cast<std::int64_t>(now)});
        }
        c.Commit();
        return version;
    } catch (...) {
        c.Rollback();
        throw;
    }
}

}  // namespace tf::server
