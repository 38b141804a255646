#!/usr/bin/env bash
# Builds the fuzz targets (build/fuzz, clang++, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for SECONDS (default 5), all at once, on a
# working corpus in build/fuzz/corpus seeded from fuzz/corpus. Prints each target's executions and
# coverage; fails on any crash, leak, timeout, memory limit or sanitizer report.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-5}"
if [[ $# -gt 1 || ! "$seconds" =~ ^[0-9]+$ || "$seconds" -eq 0 ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]   (a whole number of seconds per target, default 5)" >&2
  exit 2
fi

build=build/fuzz
targets=(score_file music_macro key_script input_items settings_file retro_state)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= -DHOPLARK_FUZZ=ON \
  -DHOPLARK_TESTS=OFF -DHOPLARK_BENCH=OFF -DHOPLARK_SDL=OFF -DHOPLARK_LIBRETRO=ON \
  -DHOPLARK_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/%/_fuzz}" >/dev/null

# The targets' own files go to a folder of this run, in memory where possible, removed at the end.
scratch_base=/dev/shm
[[ -d "$scratch_base" && -w "$scratch_base" ]] || scratch_base="${TMPDIR:-/tmp}"
scratch="$(mktemp -d "$scratch_base/hoplark-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

logs="$build/logs"
mkdir -p "$logs"
pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/artifacts/$target"
  for seed in fuzz/corpus/"$target"/*; do
    [[ -e "$corpus/$(basename "$seed")" ]] || cp "$seed" "$corpus/"
  done
  TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target/" "$corpus" \
    >"$logs/$target.log" 2>&1 &
  pids+=($!)
done

# The figure of the first and of the last libFuzzer status line that carries it.
figure() {
  grep -oE "$2: *[0-9]+" "$1" | sed -n "$3" | grep -oE '[0-9]+$' || echo "?"
}

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  log="$logs/$target.log"
  status=0
  wait "${pids[$i]}" || status=$?
  executions="$(figure "$log" 'stat::number_of_executed_units' '$p')"
  first="$(figure "$log" 'cov' '1p')"
  last="$(figure "$log" 'cov' '$p')"
  added="$(figure "$log" 'stat::new_units_added' '$p')"
  if [[ "$status" -ne 0 ]] ||
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|property broken' \
      "$log"; then
    failed=1
    echo "$target: FAILED (exit status $status) after $executions executions; log: $log"
    grep -E 'ERROR:|runtime error:|property broken|SUMMARY:|Test unit written to' "$log" |
      sed 's/^/  /' | head -20
  else
    gained="?"
    [[ "$first" =~ ^[0-9]+$ && "$last" =~ ^[0-9]+$ ]] && gained="+$((last - first))"
    echo "$target: $executions executions, coverage $first -> $last ($gained), $added new inputs"
  fi
done
exit "$failed"
