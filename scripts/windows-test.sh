#!/usr/bin/env bash
# The Windows build's tests under Wine: builds the zip (scripts/windows.sh) and, when it is
# missing, the native program of the test preset, makes the build folder's Wine prefix once,
# and runs tests/windows/wine_test.sh against the native program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/windows.sh
if [[ ! -x build/test/hoplark ]]; then
  cmake --preset test
  cmake --build --preset test --parallel 4 --target hoplark
fi
export WINEPREFIX=$PWD/build/windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine links the prefix's Documents, Desktop and the like to folders of HOME: a home of the build
# folder's own keeps the player's out of it.
export HOME=$PWD/build/windows/wine-home XDG_CONFIG_HOME=$PWD/build/windows/wine-home/config \
  XDG_DATA_HOME=$PWD/build/windows/wine-home/data XDG_CACHE_HOME=$PWD/build/windows/wine-home/cache
mkdir -p "$HOME"
# The prefix is the build folder's own, made once: Wine's start-up then takes a fraction of a
# second. The mono and gecko prompts are declined (WINEDLLOVERRIDES), nothing is downloaded.
if [[ ! -f $WINEPREFIX/.ready ]]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.ready"
fi
# One Wine server for all the runs, ended with them.
wineserver -p
trap 'wineserver -k' EXIT
# Another program that holds a file open, for the file-safety table.
x86_64-w64-mingw32-g++-posix -municode -static -O2 -o build/windows/hold_file.exe \
  tests/windows/hold_file.cpp
HOLD_FILE=build/windows/hold_file.exe \
  tests/windows/wine_test.sh build/test/hoplark build/windows/build/hoplark.exe
