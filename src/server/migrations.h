// The store's schema as numbered migrations, the same tables on both engines. A
// store applies, in order and in one transaction, the migrations its
// schema_migrations table does not list yet; servers started together take the
// schema lock in turn, so each migration runs once.
#pragma once
#include "server/sql_connection.h"

namespace tf::server {

int LatestSchemaVersion();
// Brings the schema up to date; returns the version it is at. Throws SqlError.
int Migrate(SqlConnection& connection);

}  // namespace tf::server
