#!/usr/bin/env bash
# The browser tests: builds build/web, installs the tests' npm packages (puppeteer-core, pngjs)
# into build/web-node, and plays tests/web in headless Chromium against the native program of
# the test preset (build/test/hoplark), which it builds when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh
node_dir=build/web-node
mkdir -p "$node_dir"
if ! cmp -s tests/web/package-lock.json "$node_dir/package-lock.json" ||
   [[ ! -d "$node_dir/node_modules" ]]; then
  cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
  npm ci --prefix "$node_dir" --no-audit --no-fund --silent
fi
if [[ ! -x build/test/hoplark ]]; then
  cmake --preset test
  cmake --build --preset test --parallel "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target hoplark
fi
# One file after the other: the player's keys are pressed in real time, and a second browser
# beside them would slow their frames.
HOPLARK_WEB_NODE="$PWD/$node_dir" node --test --test-concurrency=1 tests/web/browser.test.mjs \
  tests/web/player.test.mjs tests/web/touch.test.mjs
