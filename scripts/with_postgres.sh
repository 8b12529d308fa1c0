#!/usr/bin/env bash
# Runs a command beside a PostgreSQL server of its own: a fresh cluster in a
# temporary folder, owned and run by an unprivileged user (PostgreSQL refuses to
# run as root), listening only on a socket in that folder. The command finds the
# database in TILEFALL_TEST_POSTGRES (a libpq connection string); the server and
# its folder are removed when the command ends, however it ends.
#   scripts/with_postgres.sh build/release/tests/server/server_tests
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "with_postgres: no PostgreSQL server found (Debian's postgresql package; scripts/setup.sh installs it)" >&2
  exit 1
fi

owner=$(id -un)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  owner=nobody
  as_owner=(runuser -u "$owner" --)
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/tilefall-pg.XXXXXX")
chmod 755 "$dir"
[ ${#as_owner[@]} -eq 0 ] || chown "$owner" "$dir"
stop() {
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT

"${as_owner[@]}" "$bin/initdb" -D "$dir/data" -A trust -U "$owner" -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
# Only the socket in our folder; fsync stays on, as in a deployment.
"${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=200 -c shared_buffers=256MB" start >/dev/null ||
  { cat "$dir/server.log" >&2; exit 1; }

export TILEFALL_TEST_POSTGRES="host=$dir dbname=postgres user=$owner"
"$@"
