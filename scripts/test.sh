#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
scripts/check-connects.sh
scripts/build.sh -DTARVO_WERROR=ON
# The program folder is installed too: its contents are checked by the tests.
cmake --install build --prefix "$PWD/build/install-check" >/dev/null
# The Debian package, checked by tst_package (the programs come from the cache).
scripts/package.sh >/dev/null
export QT_QPA_PLATFORM=offscreen
# A throwaway PostgreSQL 15 server for the tests that run on both engines
# (their NAME_pg runs): a cluster in a temporary folder, reachable only on a
# Unix socket there, stopped and removed at the end. The server refuses to run
# as root, so as root it runs as the postgres user of Debian's packages.
if [ -z "${TARVO_TEST_PG:-}" ]; then
  source scripts/test-pg.sh
  start_test_pg || echo "The PostgreSQL test server did not start: the _pg tests will skip." >&2
fi
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
