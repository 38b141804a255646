#!/usr/bin/env bash
# Installs what is missing, builds Hoplark and starts it in a window. Options are passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)" --target hoplark
exec build/default/hoplark "$@"
