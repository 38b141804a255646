#!/usr/bin/env bash
# The browser build's figures (bench/web_figures.mjs): size, first picture, processor use in play,
# sound latency and speed, each min / median / max of HOPLARK_WEB_RUNS runs (5 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh >/dev/null
[[ -d build/web-node/node_modules ]] || scripts/web-test.sh >/dev/null
uptime
HOPLARK_WEB_NODE="$PWD/build/web-node" node bench/web_figures.mjs
