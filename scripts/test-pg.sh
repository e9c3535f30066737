#!/usr/bin/env bash
# start_test_pg: starts a throwaway PostgreSQL 15 cluster for the test run and
# exports TARVO_TEST_PG (its address); a trap stops and removes it on exit.
# Sourced by scripts/test.sh; also usable alone:
#   source scripts/test-pg.sh && start_test_pg && ctest --test-dir build -R _pg

start_test_pg() {
  local bin=/usr/lib/postgresql/15/bin
  if [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL 15 is not installed: the _pg tests will skip." >&2
    return 0
  fi
  TARVO_PG_DIR=$(mktemp -d /tmp/tarvo-pg.XXXXXX)
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$TARVO_PG_DIR"
    as=(runuser -u postgres --)
  fi
  "${as[@]}" "$bin/initdb" -D "$TARVO_PG_DIR/data" -U tarvo -A trust -E UTF8 --locale=C.UTF-8 >"$TARVO_PG_DIR/initdb.log" 2>&1
  # The test role "tarvo" comes in without a password; every other role needs
  # its password, so the password question of the agenda is tested for real.
  printf 'local all tarvo trust\nlocal all all scram-sha-256\n' >"$TARVO_PG_DIR/data/pg_hba.conf"
  # fsync off: the cluster lives for one run; a killed server still keeps every
  # committed row (the operating system holds the written pages).
  "${as[@]}" "$bin/pg_ctl" -D "$TARVO_PG_DIR/data" -l "$TARVO_PG_DIR/server.log" -w -s \
    -o "-k $TARVO_PG_DIR -c listen_addresses='' -c fsync=off -c max_connections=200" start
  TARVO_PG_STOP=("${as[@]}" "$bin/pg_ctl" -D "$TARVO_PG_DIR/data" -m immediate -w -s stop)
  trap 'stop_test_pg' EXIT
  "$bin/createdb" -h "$TARVO_PG_DIR" -U tarvo tarvo_test
  export TARVO_PG_DIR
  export TARVO_TEST_PG="postgresql://$(printf %s "$TARVO_PG_DIR" | sed 's|/|%2F|g'):5432/tarvo_test?user=tarvo"
  echo "PostgreSQL test server: $TARVO_TEST_PG"
}

stop_test_pg() {
  if [ -n "${TARVO_PG_DIR:-}" ] && [ -d "$TARVO_PG_DIR" ]; then
    "${TARVO_PG_STOP[@]}" >/dev/null 2>&1 || true
    rm -rf "$TARVO_PG_DIR"
  fi
}
