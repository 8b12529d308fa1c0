// A store for the server's tests: a fresh SQLite file, or the PostgreSQL database
// named by TILEFALL_TEST_POSTGRES emptied first. Tests run on "sqlite" and
// "postgresql"; the latter is skipped when no database is given.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/leaderboard_store.h"
#include "server/sql_connection.h"

namespace tf::server::test {

inline const char* PostgresForTests() {
    const char* c = std::getenv("TILEFALL_TEST_POSTGRES");
    return c && *c ? c : nullptr;
}

// The store's address for a test, or "" when the engine is not at hand.
inline std::string FreshStore(const std::string& engine, const std::string& name) {
    if (engine == "postgresql") {
        const char* pg = PostgresForTests();
        if (!pg) return "";
        auto c = OpenPostgres(pg);
        c->Script("DROP SCHEMA public CASCADE; CREATE SCHEMA public;");
        return pg;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("tilefall_server_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string plain = name;  // a parameterised test's name holds a '/'
    std::replace(plain.begin(), plain.end(), '/', '_');
    const auto file = dir / (plain + ".db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    return "sqlite:" + file.string();
}

}  // namespace tf::server::test
