#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Only packages that are missing are installed, so a second run is quick.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-svg-dev
  qt6-multimedia-dev libqt6sql6-sqlite libsqlite3-dev
  libzip-dev zipcmp zipmerge ziptool libxlsxwriter-dev libcurl4-openssl-dev libjpeg62-turbo-dev
  libsodium-dev libuemf-dev emf2svg
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth imagemagick poppler-utils
  openbox trayer
  qpdf libwmf-bin fonts-urw-base35
  xdotool clang-format libimagequant-dev qt6-translations-l10n
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-draw-nogui unzip zip sqlite3 mdbtools-dev
  python3-aiosmtpd dovecot-pop3d openssl
  libqt6sql6-psql libpq-dev postgresql postgresql-common
  dpkg-dev lintian file
  libical-dev python3-icalendar python3-vobject
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
