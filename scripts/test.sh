#!/usr/bin/env bash
# Installs what is missing, builds Hoplark with warnings as errors, checks the formatting and runs
# every test (the window tests under a virtual X display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/check-format.sh
cmake --preset test
cmake --build --preset test --parallel "$(nproc)"
ctest --preset test
