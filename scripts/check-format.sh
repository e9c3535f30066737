#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from the checked-in .clang-format style.
# Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
  echo "These files differ from the .clang-format style:" >&2
  echo "$bad" >&2
  exit 1
fi
