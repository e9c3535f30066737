#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
scripts/build.sh -DTARVO_WERROR=ON
# The program folder is installed too: its contents are checked by the tests.
cmake --install build --prefix "$PWD/build/install-check" >/dev/null
# The Debian package, checked by tst_package (the programs come from the cache).
scripts/package.sh >/dev/null
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
