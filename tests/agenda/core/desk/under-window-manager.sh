#!/usr/bin/env bash
# Runs a desk test program on a real X display managed by openbox, where windows get
# frames, placement and minimising as on a user's desktop (offscreen has none of these).
# Usage: under-window-manager.sh TEST_PROGRAM [tray]
#   tray: a notification area (trayer) runs too, so the desk hides into it.
set -uo pipefail

program=$1
tray=${2:-}
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if [[ $tray == tray ]] && ! command -v trayer >/dev/null; then
  echo "SKIP: trayer is not installed"
  exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
exec 3>&-
[[ -s $work/display ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
export HOME=$work XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb
mkdir -p "$work/.config"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
if [[ $tray == tray ]]; then
  trayer --edge bottom --align right --width 20 --height 24 >"$work/trayer.log" 2>&1 &
  pids+=($!)
  sleep 1
fi

"$program"
