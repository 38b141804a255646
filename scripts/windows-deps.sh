#!/usr/bin/env bash
# The libraries the Windows build links, built once from Debian's own source packages with
# MinGW-w64 into build/windows/deps: zlib, libpng and SDL2, static. The sources come through an
# apt configuration of the build folder's own (deb-src lines for the machine's own mirror and
# suites), so that apt checks each source's checksums and the machine's apt stays as it was.
# A second run finds the libraries built and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD/build/windows
deps=$root/deps
[[ -f $deps/.built ]] && exit 0

# deb-src lines from the machine's own sources: the first Debian mirror and its suites.
apt_dir=$root/apt
mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial}
mirror=http://deb.debian.org/debian
suites=bookworm
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f $f ]] || continue
  uri=$(awk '/^URIs:/ { print $2; exit }' "$f")
  if [[ -n $uri && $uri != *security* ]]; then
    mirror=$uri
    suites=$(awk '/^Suites:/ { $1 = ""; print; exit }' "$f")
    break
  fi
done
if [[ ! -f /etc/apt/sources.list.d/debian.sources && -f /etc/apt/sources.list ]]; then
  line=$(grep -m1 -E '^deb +(\[[^]]*\] +)?https?://' /etc/apt/sources.list || true)
  if [[ -n $line ]]; then
    read -r mirror suites < <(sed -E 's/^deb +(\[[^]]*\] +)?//' <<<"$line" | awk '{ print $1, $2 }')
  fi
fi
: >"$apt_dir/sources.list"
for suite in $suites; do
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
    >>"$apt_dir/sources.list"
done
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=-
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -qq update
src=$root/src
mkdir -p "$src"
(cd "$src" && for package in zlib libpng1.6 libsdl2; do
   ls -d "$src"/"${package%1.6}"*-*/ >/dev/null 2>&1 || apt-get "${apt_options[@]}" -qq source "$package"
 done)

toolchain=$PWD/cmake/mingw-w64.cmake
prefix=x86_64-w64-mingw32
jobs=4
mkdir -p "$deps"/{include,lib}

zlib=$(ls -d "$src"/zlib-*/ | head -1)
mkdir -p "$root/build-zlib"
(cd "$root/build-zlib" &&
 for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
          inftrees trees uncompr zutil; do
   $prefix-gcc-posix -O2 -D_LARGEFILE64_SOURCE=1 -c "$zlib/$c.c" -o "$c.o"
 done && rm -f libz.a && $prefix-ar rcs libz.a ./*.o)
cp "$zlib"/zlib.h "$zlib"/zconf.h "$deps/include/"
cp "$root/build-zlib/libz.a" "$deps/lib/"

libpng=$(ls -d "$src"/libpng1.6-*/ | head -1)
cmake -S "$libpng" -B "$root/build-libpng" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DHOPLARK_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_EXECUTABLES=ON \
  -DZLIB_ROOT="$deps" >"$root/libpng.log"
cmake --build "$root/build-libpng" --parallel $jobs >>"$root/libpng.log"
cmake --install "$root/build-libpng" >>"$root/libpng.log"

sdl=$(ls -d "$src"/libsdl2-*/ | head -1)
cmake -S "$sdl" -B "$root/build-sdl2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DHOPLARK_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$root/sdl2.log"
cmake --build "$root/build-sdl2" --parallel $jobs >>"$root/sdl2.log"
cmake --install "$root/build-sdl2" >>"$root/sdl2.log"

# The licence notes of what the program carries inside it.
mkdir -p "$deps/licences"
cp "$zlib/debian/copyright" "$deps/licences/zlib.txt"
cp "$libpng/debian/copyright" "$deps/licences/libpng.txt"
cp "$sdl/debian/copyright" "$deps/licences/SDL2.txt"
touch "$deps/.built"
