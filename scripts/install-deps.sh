#!/usr/bin/env bash
# Installs what building, testing, packaging and benchmarking need on Debian 12,
# and the mingw-w64 cross build with Wine to run its tests (scripts/test-windows.sh).
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
PACKAGES=(
  cmake ninja-build g++ python3
  libgtest-dev libbenchmark-dev libssl-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqt6svg6 qt6-svg-dev qt6-translations-l10n
  libcurl4-openssl-dev
  xvfb xauth x11-utils imagemagick fonts-dejavu-core xdotool hyperfine
  ncdu gdu
  dbus-bin at-spi2-core python3-pyatspi
  locales
  dpkg-dev file desktop-file-utils appstream
  g++-mingw-w64-x86-64-posix googletest wine64
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f '${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends --no-upgrade "${missing[@]}"
fi
# The German locale, which the tests use to check locale-independent output.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
