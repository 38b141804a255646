#!/usr/bin/env bash
# Builds the soak under AddressSanitizer and UndefinedBehaviorSanitizer (the debug preset) and
# plays GAMES whole games (default 2000; 0 plays on until stopped) with the seeds SEED, SEED + 1,
# ... (default 1). Further options go to the soak, e.g. --minutes 20 to stop after 20 minutes.
# Prints games played, model hours, endings by kind and every finding with the seed that
# replays its game alone: scripts/soak.sh 1 SEED. Exits 1 when there was a finding.
# HOPLARK_SOAK_BUILD names another build folder for the same sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
games="${1:-2000}"
seed="${2:-1}"
shift $(( $# < 2 ? $# : 2 ))

scripts/setup.sh
if [[ -n "${HOPLARK_SOAK_BUILD:-}" ]]; then
  build="$HOPLARK_SOAK_BUILD"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DHOPLARK_SANITIZE=ON >/dev/null
else
  build=build/debug
  cmake --preset debug >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target hoplark_soak

# Any sanitizer report stops the run at once; the soak then names the game and its seed.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$build/tests/hoplark_soak" "$games" "$seed" "$@"
