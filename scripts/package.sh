#!/usr/bin/env bash
# Makes the Debian package build/package/hoplark_<version>_<arch>.deb: a release build with
# Debian's hardening flags, packed by CPack with its dependencies from dpkg-shlibdeps, then
# checked: the files it must hold (dpkg-deb), the menu entry (desktop-file-validate), the
# AppStream metainfo (appstreamcli) and the whole package (lintian, whose findings are listed).
# It never installs the package.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/package-build
out=$root/build/package

# Debian's flags for a package: fortified, stack-protected, position-independent, read-only
# relocations bound at load.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
# A game's program goes in /usr/games, as Debian has it.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_BINDIR=games \
  -DHOPLARK_TESTS=OFF -DHOPLARK_BENCH=OFF -DHOPLARK_FUZZ=OFF >/dev/null
if ! cmake --build "$build" --parallel "$(nproc)" >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  exit 1
fi

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
mv "$build"/cpack/hoplark_*.deb "$out/"
debs=("$out"/hoplark_*.deb)
deb=${debs[0]}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
if [[ ${#debs[@]} -ne 1 || $(basename "$deb") != "hoplark_${version}_${arch}.deb" ]]; then
  echo "package.sh: expected build/package/hoplark_${version}_${arch}.deb, made: ${debs[*]}" >&2
  exit 1
fi

echo "== $(basename "$deb")"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

# The files it must hold, and its dependencies found from the libraries the program links.
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
expected=(./usr/games/hoplark
          ./usr/lib/games/hoplark/hoplark-window.so
          ./usr/share/games/hoplark/Compose
          ./usr/share/applications/hoplark.desktop
          ./usr/share/metainfo/org.hoplark.hoplark.metainfo.xml
          ./usr/share/man/man6/hoplark.6.gz
          ./usr/share/doc/hoplark/copyright
          ./usr/share/doc/hoplark/changelog.gz)
for size in 32 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/hoplark.png")
done
missing=0
for path in "${expected[@]}"; do
  if ! grep -qxF "$path" <<<"$contents"; then
    echo "package.sh: the package lacks $path" >&2
    missing=1
  fi
done
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libsdl2 libpng; do
  if [[ $depends != *"$library"* ]]; then
    echo "package.sh: no dependency on $library in: $depends" >&2
    missing=1
  fi
done
[[ $missing -eq 0 ]]

# The menu entry and the metainfo as they stand in the package.
unpacked=$build/unpacked
rm -rf "$unpacked"
dpkg-deb --extract "$deb" "$unpacked"
grep -qx 'Exec=hoplark --user-data' "$unpacked/usr/share/applications/hoplark.desktop"
desktop-file-validate "$unpacked/usr/share/applications/hoplark.desktop"
echo "== appstreamcli validate"
appstreamcli validate --pedantic --no-net \
  "$unpacked/usr/share/metainfo/org.hoplark.hoplark.metainfo.xml"
"$unpacked/usr/games/hoplark" --help >/dev/null

echo "== lintian"
# Every finding is listed; an error fails the package.
lintian --info --display-info --pedantic "$deb" || {
  echo "package.sh: lintian found errors in $(basename "$deb")" >&2
  exit 1
}
echo "package.sh: $deb"
