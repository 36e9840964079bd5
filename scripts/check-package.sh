#!/usr/bin/env bash
# Checks the delivery of a finished build (scripts/build.sh): installs it into
# a temporary prefix and looks at what lands where, validates the desktop entry
# and the AppStream metadata, starts the installed programs, then builds the
# Debian package with cpack and inspects it with dpkg-deb.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${BUILD_DIR:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
sizes=(16 22 24 32 48 64 128 256 512)
files=(bin/spacelens bin/spacelens-cli share/spacelens/spacelens.pdf share/applications/spacelens.desktop
       share/metainfo/de.korvane.spacelens.metainfo.xml share/icons/hicolor/scalable/apps/spacelens.svg)
for size in "${sizes[@]}"; do files+=("share/icons/hicolor/${size}x${size}/apps/spacelens.png"); done

echo "== cmake --install into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "${files[@]}"; do [ -s "$prefix/$f" ] || fail "$f is missing"; done
for p in spacelens spacelens-cli; do [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"; done
for size in "${sizes[@]}"; do
  file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/spacelens.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size}x${size} icon is not a $size x $size PNG"
done
# "Hilfe" looks for the document in ../share/spacelens seen from the program.
[ -f "$prefix/bin/../share/spacelens/spacelens.pdf" ] || fail "the help document is not where the program looks"
desktop-file-validate "$prefix/share/applications/spacelens.desktop"
grep -qx 'Exec=spacelens %f' "$prefix/share/applications/spacelens.desktop" || fail "Exec does not start spacelens"
grep -qx 'Icon=spacelens' "$prefix/share/applications/spacelens.desktop" || fail "Icon is not spacelens"
appstreamcli validate --no-net "$prefix/share/metainfo/de.korvane.spacelens.metainfo.xml"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/de.korvane.spacelens.metainfo.xml" ||
  fail "the metadata does not name release $version"

echo "== the installed programs start"
printf 'abc' >"$work/abc"
"$prefix/bin/spacelens-cli" hash -m sha256 "$work/abc" | grep -q '^ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad ' ||
  fail "the installed spacelens-cli does not hash"
mkdir -p "$work/config/Korvane"
printf '[General]\nCheckUpdate=0\n' >"$work/config/Korvane/Spacelens.conf"
status=0
XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=offscreen \
  timeout 5 "$prefix/bin/spacelens" >"$work/gui.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/gui.log" >&2; fail "the installed spacelens ended with $status"; }

echo "== cpack: the Debian package"
rm -f "$build"/spacelens_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/spacelens_"$version"_*.deb)
dpkg-deb --info "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = spacelens ] || fail "the package is not called spacelens"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6network6 libqt6svg6 libqt6charts6 libqt6printsupport6 libssl3 libcurl4 libstdc++6; do
  grep -qw "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for f in "${files[@]}"; do grep -qx "./usr/$f" <<<"$contents" || fail "the package lacks /usr/$f"; done
# Every dependency must be a package the Debian archive has.
if compgen -G "/var/lib/apt/lists/*Packages" >/dev/null; then
  apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt cannot install $deb"; }
fi
echo "check-package: $(basename "$deb") and the installed tree are fine"
