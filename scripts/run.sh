#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests), installs the
# program folder into ./programa and starts the agenda.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/programs.sh
# The same folder and options as the test command, so running that one next
# builds only what this one left out.
TARGETS="$PROGRAM_TARGETS" scripts/build.sh -DTARVO_WERROR=ON
cmake --install build --prefix "$PWD/programa" >/dev/null
exec "$PWD/programa/TarvoAgendaPlus3_5" "$@"
