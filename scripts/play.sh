#!/usr/bin/env bash
# Installs what is missing, builds Hoplark and starts it in a window. Options are passed on. The
# game keeps SCORES.DAT, and F12 its screenshots, in the folder this is run from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$root"
  scripts/setup.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --parallel "$(nproc)" --target hoplark
)
exec "$root/build/default/hoplark" "$@"
