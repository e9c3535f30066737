#!/usr/bin/env bash
# Installs what is missing, builds, installs the program folder into
# ./programa and starts the agenda.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cmake --install build --prefix "$PWD/programa" >/dev/null
exec "$PWD/programa/TarvoAgendaPlus3_5" "$@"
