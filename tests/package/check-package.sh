#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh makes: its contents, its
# declared dependencies, lintian, and that the installed agenda starts from a
# read-only program folder to its first-run message, writing only into the
# user's data folder.
# Usage: check-package.sh PACKAGE_DIR   (exit 77: no package was made)
set -euo pipefail
dir="$1"
deb=$(ls "$dir"/tarvo-agenda_*.deb 2>/dev/null | head -n1 || true)
if [ -z "$deb" ]; then
  echo "no package in $dir: scripts/package.sh makes it"
  exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }

contents=$(dpkg-deb -c "$deb")
for f in ./usr/lib/tarvo-agenda/TarvoAgendaPlus3_5 ./usr/lib/tarvo-agenda/Vispero \
         ./usr/lib/tarvo-agenda/TV_AGENDA.MDB ./usr/lib/tarvo-agenda/HelpTarvoPlus.html \
         ./usr/lib/tarvo-agenda/pasta-instalada.txt ./usr/lib/tarvo-agenda/ALERTA/aviso.wav \
         ./usr/bin/tarvo-agenda ./usr/bin/vispero \
         ./usr/share/applications/TarvoAgendaPlus3_5.desktop ./usr/share/applications/Vispero.desktop \
         ./usr/share/icons/hicolor/256x256/apps/tarvo-agenda.png \
         ./usr/share/icons/hicolor/256x256/mimetypes/application-x-qrp.png \
         ./usr/share/mime/packages/tarvo-qrp.xml ./usr/share/man/man1/vispero.1.gz \
         ./usr/share/doc/tarvo-agenda/copyright; do
  grep -q -- " $f\( \|$\)" <<<"$contents" || fail "$f missing from the package"
done
# What users write never lives in the installed folder.
if grep -E '/(Documentos|exportados)/?$' <<<"$contents"; then fail "writable folders in the package"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6sql6 libsqlite3-0 libsodium23 libzip4 libqt6sql6-sqlite fonts-liberation2; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done

# lintian: no errors (warnings are listed for whoever reads the log).
lintian --fail-on error "$deb" || fail "lintian reported errors"

# The desktop entries start the installed programs, the viewer for .qrp files.
root=$(mktemp -d)
trap 'pkill -P $$ || true; chmod -R u+w "$root"; rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/fs"
grep -qx 'Exec="/usr/lib/tarvo-agenda/TarvoAgendaPlus3_5"' "$root/fs/usr/share/applications/TarvoAgendaPlus3_5.desktop" \
  || fail "agenda desktop entry: $(grep Exec "$root/fs/usr/share/applications/TarvoAgendaPlus3_5.desktop")"
grep -qx 'MimeType=application/x-qrp;' "$root/fs/usr/share/applications/Vispero.desktop" || fail "viewer MIME type"
grep -qx 'Icon=tarvo-agenda' "$root/fs/usr/share/applications/TarvoAgendaPlus3_5.desktop" || fail "agenda icon"

# The installed agenda, started from its read-only folder under a display,
# stops at its first-run message with the user's database made beside.
chmod -R a-w "$root/fs"
home="$root/home"
mkdir -p "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1/usr/lib/tarvo-agenda/TarvoAgendaPlus3_5" &
  pid=$!
  for i in $(seq 1 60); do
    sleep 0.5
    if xdotool search --onlyvisible --name "." >/dev/null 2>&1 && [ -f "$HOME/data/TarvoAgenda/TV_AGENDA.MDB" ]; then
      break
    fi
  done
  kill -0 "$pid" 2>/dev/null || { echo "the agenda ended at its first start"; exit 1; }
  names=$(for w in $(xdotool search --onlyvisible --name "."); do xdotool getwindowname "$w"; done)
  kill "$pid"
  echo "windows: $names"
  [ -n "$names" ] || { echo "no window shown"; exit 1; }
' _ "$root/fs" || fail "the installed agenda did not start to its first-run message"
[ -f "$home/data/TarvoAgenda/TV_AGENDA.MDB" ] || fail "no database in the user's data folder"
[ -d "$home/data/TarvoAgenda/Documentos" ] || fail "no Documentos in the user's data folder"
cmp -s "$home/data/TarvoAgenda/TV_AGENDA.MDB" "$root/fs/usr/lib/tarvo-agenda/TV_AGENDA.MDB" \
  || fail "the database made for the user is not the package's empty one"
echo "package $(basename "$deb"): contents, dependencies, lintian and first start checked"
