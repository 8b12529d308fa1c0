// The text of every statement, one SQL for both engines, parameters written $1, $2, ...
//
// Ranks: score_counts holds how many players have each best score on a board, so a
// rank is one plus the players above a score, summed over the scores above it
// rather than counted over the players. Board players are counted in 16 shards,
// so players new to a board do not all wait on one row.
#include "server/sql_connection.h"

namespace tf::server {

const char* SqlText(Sql statement) {
    switch (statement) {
        case Sql::AdvanceNonce:
            return "INSERT INTO players(key, last_nonce, created) VALUES($1, $2, $3) "
                   "ON CONFLICT(key) DO UPDATE SET last_nonce = excluded.last_nonce "
                   "WHERE players.last_nonce < excluded.last_nonce";
        case Sql::InsertGame:
            return "INSERT INTO games(key, digest, board, score, game, received) VALUES($1, $2, $3, $4, $5, $6) "
                   "ON CONFLICT(key, digest) DO NOTHING";
        case Sql::BestOf: return "SELECT score, tiebreak FROM bests WHERE board = $1 AND key = $2";
        case Sql::InsertBest:
            return "INSERT INTO bests(board, key, score, tiebreak) VALUES($1, $2, $3, $4)";
        case Sql::UpdateBest:
            return "UPDATE bests SET score = $3, tiebreak = $4 WHERE board = $1 AND key = $2";
        case Sql::AddScoreCount:
            return "INSERT INTO score_counts(board, score, players) VALUES($1, $2, $3) "
                   "ON CONFLICT(board, score) DO UPDATE SET players = score_counts.players + excluded.players";
        case Sql::AddBoardPlayer:
            return "INSERT INTO board_players(board, shard, players) VALUES($1, $2, $3) "
                   "ON CONFLICT(board, shard) DO UPDATE SET players = board_players.players + excluded.players";
        case Sql::Unlock:
            return "INSERT INTO achievements(key, id, unlocked) VALUES($1, $2, $3) ON CONFLICT(key, id) DO NOTHING";
        case Sql::PlayersBetween:
            return "SELECT score, players FROM score_counts WHERE board = $1 AND score > $2 AND score <= $3";
        case Sql::BoardAndPlayer:
            // One row always: the board's players, then the player's best, tiebreak, name
            // and the players above it (NULLs when the player has no game there).
            return "SELECT (SELECT COALESCE(SUM(players), 0) FROM board_players WHERE board = $1), "
                   "b.score, b.tiebreak, p.name, "
                   "(SELECT COALESCE(SUM(c.players), 0) FROM score_counts c WHERE c.board = $1 AND c.score > b.score) "
                   "FROM (SELECT 1 AS one) AS o "
                   "LEFT JOIN bests b ON b.board = $1 AND b.key = $2 "
                   "LEFT JOIN players p ON p.key = b.key";
        case Sql::Top:
            return "SELECT b.key, p.name, b.score, b.tiebreak FROM bests b JOIN players p ON p.key = b.key "
                   "WHERE b.board = $1 ORDER BY b.score DESC, b.tiebreak DESC, b.key DESC LIMIT $2";
        case Sql::Above:
            return "SELECT b.key, p.name, b.score, b.tiebreak FROM bests b JOIN players p ON p.key = b.key "
                   "WHERE b.board = $1 AND (b.score, b.tiebreak, b.key) > (CAST($2 AS BIGINT), CAST($3 AS BIGINT), CAST($4 AS TEXT)) "
                   "ORDER BY b.score ASC, b.tiebreak ASC, b.key ASC LIMIT $5";
        case Sql::Below:
            return "SELECT b.key, p.name, b.score, b.tiebreak FROM bests b JOIN players p ON p.key = b.key "
                   "WHERE b.board = $1 AND (b.score, b.tiebreak, b.key) < (CAST($2 AS BIGINT), CAST($3 AS BIGINT), CAST($4 AS TEXT)) "
                   "ORDER BY b.score DESC, b.tiebreak DESC, b.key DESC LIMIT $5";
        case Sql::AchievementsOf: return "SELECT id, unlocked FROM achievements WHERE key = $1 ORDER BY unlocked, id";
        case Sql::KeyOfName: return "SELECT key FROM players WHERE name_folded = $1";
        case Sql::SetName: return "UPDATE players SET name = $2, name_folded = $3 WHERE key = $1";
        case Sql::GameCount: return "SELECT COUNT(*) FROM games";
        case Sql::SchemaVersion: return "SELECT COALESCE(MAX(version), 0) FROM schema_migrations";
        case Sql::RecordMigration: return "INSERT INTO schema_migrations(version, applied) VALUES($1, $2)";
        case Sql::kCount: break;
    }
    return "";
}

}  // namespace tf::server
