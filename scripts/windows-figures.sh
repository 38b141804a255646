#!/usr/bin/env bash
# The Windows build's figures beside the native program's, in one run: the zip's size, start-up
# to the first picture in a window (bench/first_picture) and the headless model's speed on
# bench/whole_game.keys (model seconds, from the WAV's length, per real second of the whole run,
# Wine's start included), each the min/median/max of RUNS runs (5 by default), the two programs
# taking turns. Needs scripts/windows.sh and the test preset's build (scripts/windows-test.sh
# makes both).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
source=$PWD
native=$source/build/test/hoplark
exe=$source/build/windows/build/hoplark.exe
first_picture=$source/build/test/bench/hoplark_first_picture
source bench/common.sh
export WINEPREFIX=$source/build/windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -p
trap 'wineserver -k; cleanup' EXIT

zip=$(ls build/windows/hoplark-*-windows-x64.zip)
echo "== $(basename "$zip"): $(stat -c %s "$zip") bytes; hoplark.exe $(stat -c %s \
  build/windows/hoplark-*-windows-x64/hoplark.exe) bytes"
echo "== Machine: $(nproc) cores; $(load)"

echo "== Start-up to the first picture (ms), the window at --scale 3, $(load)"
for _ in $(seq "$runs"); do
  (cd "$work/game" && "$first_picture" "$native" --mute) >>"$work/start-native.txt" || true
  (cd "$work/game" && "$first_picture" wine "$exe" --mute) >>"$work/start-wine.txt" || true
done
echo "  native           $(spread <"$work/start-native.txt")"
echo "  Windows, Wine    $(spread <"$work/start-wine.txt")"

echo "== Headless model seconds per real second, bench/whole_game.keys, $(load)"
# Model seconds: the WAV's data (16-bit mono at 48 kHz) after its 44-byte header.
speed() {
  local folder=$work/run-$RANDOM
  mkdir -p "$folder"
  local start end bytes
  start=$(date +%s.%N)
  (cd "$folder" && "$@" --headless --input "$source/bench/whole_game.keys" --wav w.wav \
     >/dev/null 2>&1) || true
  end=$(date +%s.%N)
  bytes=$(stat -c %s "$folder/w.wav")
  awk -v b="$bytes" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (b - 44) / 96000 / (e - s) }'
  rm -rf "$folder"
}
for _ in $(seq "$runs"); do
  speed "$native" >>"$work/speed-native.txt"
  speed wine "$exe" >>"$work/speed-wine.txt"
done
echo "  native           $(spread <"$work/speed-native.txt")"
echo "  Windows, Wine    $(spread <"$work/speed-wine.txt")"
