#!/usr/bin/env bash
# Builds the engine, its tests and spacelens-cli.exe for Windows with mingw-w64
# (into build-windows/ or $WINDOWS_BUILD_DIR) and runs them under Wine: the
# engine tests, then the CLI test that compares the .exe's scan, dupes, oneclick
# and hash results with the Linux build's on one fixture tree. The Linux
# spacelens-cli is taken from build/ (or $BUILD_DIR), built there when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD=${WINDOWS_BUILD_DIR:-build-windows}
LINUX_BUILD=${BUILD_DIR:-build}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}"
cmake --build "$BUILD" --parallel "${JOBS:-2}" --target core_tests spacelens-cli
if [ ! -x "$LINUX_BUILD/src/cli/spacelens-cli" ]; then
  cmake -S . -B "$LINUX_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}"
  cmake --build "$LINUX_BUILD" --parallel "${JOBS:-2}" --target spacelens-cli
fi

WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# A Wine prefix of its own, made on the first run (about half a minute); no
# Mono or Gecko installers, which nothing here needs.
export WINEPREFIX="$PWD/$BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# File names reach Wine as UTF-8.
export LC_ALL=C.UTF-8
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
[ -f "$WINEPREFIX/system.reg" ] || "$WINE" wineboot --init

echo "== engine tests (core_tests.exe under Wine)"
"$WINE" "$BUILD/tests/core_tests.exe"

echo "== CLI: spacelens-cli.exe under Wine against the Linux build"
(cd tests/cli &&
  SPACELENS_CLI="$OLDPWD/$LINUX_BUILD/src/cli/spacelens-cli" \
  SPACELENS_CLI_WINDOWS="$OLDPWD/$BUILD/src/cli/spacelens-cli.exe" \
  SPACELENS_WINE="$WINE" SPACELENS_FIXTURE_PARENT="$OLDPWD/$BUILD" \
  python3 -m unittest -v test_windows)
