#!/usr/bin/env bash
# The Windows build: build/windows/hoplark-<version>-windows-x64.zip, holding hoplark.exe (one
# file, everything linked in), README.txt for Windows players and the licence notes of the game
# and of every library inside it. Cross-compiled with Debian's MinGW-w64 against libraries built
# from Debian's own sources (scripts/windows-deps.sh); the icon is drawn by the native build's
# icongen, which it builds when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/windows-deps.sh
root=build/windows
version=$(sed -nE 's/^project\(hoplark VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)

# The icon: the native icons at 32 to 256 pixels, each stored as its PNG inside one .ico.
if [[ ! -f build/test/icons/hoplark-256.png || ! -f build/test/generated/font_cp437.cpp ]]; then
  cmake --preset test >/dev/null
  cmake --build --preset test --parallel 4 --target hoplark_icons
fi
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
sizes=(32 64 128 256)
{
  printf '\0\0\1\0'; le16 ${#sizes[@]}
  offset=$((6 + 16 * ${#sizes[@]}))
  for size in "${sizes[@]}"; do
    bytes=$(stat -c %s "build/test/icons/hoplark-$size.png")
    le16 $(( size == 256 ? 0 : size | size << 8 )); le16 0; le16 1; le16 32
    le32 "$bytes"; le32 "$offset"
    offset=$((offset + bytes))
  done
  for size in "${sizes[@]}"; do cat "build/test/icons/hoplark-$size.png"; done
} >"$root/hoplark.ico"

cmake --preset windows -DHOPLARK_WINDOWS_ICON="$PWD/$root/hoplark.ico" \
  -DHOPLARK_FONT_SOURCE="$PWD/build/test/generated/font_cp437.cpp" >/dev/null
cmake --build --preset windows --parallel 4 --target hoplark

# The zip's folder: the program, the players' README (line ends as Notepad has always read
# them) and the licence notes.
stage=$root/hoplark-$version-windows-x64
rm -rf "$stage" "$stage.zip"
mkdir -p "$stage/licences"
x86_64-w64-mingw32-strip -o "$stage/hoplark.exe" "$root/build/hoplark.exe"
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' data/windows/README.txt >"$stage/README.txt"
sed -e 's/$/\r/' data/copyright >"$stage/licences/Hoplark.txt"
# The font data's licence, which the game's own notes name.
sed -e 's/$/\r/' /usr/share/common-licenses/GPL-2 >"$stage/licences/GPL-2.txt"
for notes in "$root"/deps/licences/*.txt; do
  sed -e 's/$/\r/' "$notes" >"$stage/licences/$(basename "$notes")"
done
(cd "$root" && rm -f "$(basename "$stage").zip" && zip -q -r -X "$(basename "$stage").zip" "$(basename "$stage")")
echo "$stage.zip: $(stat -c %s "$stage.zip") bytes"
