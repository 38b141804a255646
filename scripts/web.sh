#!/usr/bin/env bash
# Builds the game for the browser into build/web: index.html, page.js, touch.js, hoplark.js and
# hoplark.wasm, a static folder any web server can serve (python3 -m http.server -d build/web).
# Installs Emscripten first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --web

# Debian's Emscripten runs its JavaScript optimiser on the system's node modules.
export NODE_PATH=/usr/share/nodejs
tools=build/web-tools
objects=build/web-obj
out=build/web
mkdir -p "$tools" "$objects/generated" "$out"

# The font table is made by the native converter, as in the native build.
if [[ ! -x "$tools/hoplark_fontgen" || tools/fontgen.cpp -nt "$tools/hoplark_fontgen" ]]; then
  c++ -O2 -std=c++20 -Isrc tools/fontgen.cpp -lz -o "$tools/hoplark_fontgen"
fi
font="$PWD/$objects/generated/font_cp437.cpp"
[[ -f "$font" ]] || "$tools/hoplark_fontgen" /usr/share/consolefonts "$font"

emcmake cmake -S web -B "$objects" -DHOPLARK_FONT_SOURCE="$font" >/dev/null
cmake --build "$objects" --parallel "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
cp web/index.html web/page.js web/touch.js "$objects/hoplark.js" "$objects/hoplark.wasm" "$out/"
echo "Built $out: serve it with python3 -m http.server -d $out"
