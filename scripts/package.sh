#!/usr/bin/env bash
# Builds the Debian package tarvo-agenda_<version>_<arch>.deb into
# ./build-package (the programs only, from the compiler cache when the test
# command ran before). Install it with: apt install ./build-package/tarvo-agenda_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/programs.sh
BUILD_DIR=build-package TARGETS="$PROGRAM_TARGETS" scripts/build.sh \
  -DTARVO_WERROR=ON -DTARVO_FHS_LAYOUT=ON -DTARVO_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cd build-package
rm -f tarvo-agenda_*.deb
cpack -G DEB >/dev/null
ls "$PWD"/tarvo-agenda_*.deb
