#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Hoplark need, when any is missing.
set -euo pipefail

packages=(build-essential cmake clang-format pkg-config libsdl2-dev libx11-dev libpulse-dev googletest libgtest-dev
          libbenchmark-dev zlib1g-dev libpng-dev console-data)
for option in "$@"; do
  case "$option" in
    --test) packages+=(xvfb xauth xdotool clang libclang-rt-14-dev desktop-file-utils groff-base
                   appstream lintian dpkg-dev openbox x11-utils libxtst-dev pulseaudio
                   pulseaudio-utils) ;;
    # The libretro core (libretro.h) and its tests in Debian's RetroArch, which needs a session bus.
    --libretro) packages+=(retroarch-dev retroarch dbus) ;;
    # The browser build (Emscripten, whose optimiser needs acorn) and its tests (Chromium, npm).
    --web) packages+=(emscripten node-acorn chromium python3)
           command -v node >/dev/null 2>&1 || packages+=(nodejs)
           command -v npm >/dev/null 2>&1 || packages+=(npm) ;;
    # The Windows build (MinGW-w64, the sources of its libraries through apt) and its tests
    # under Wine, the window on Xvfb.
    --windows) packages+=(g++-mingw-w64-x86-64-posix wine64 wine dpkg-dev zip xvfb xdotool) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run=(sudo -n)
else
  echo "Hoplark needs these packages; install them and run this again:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
