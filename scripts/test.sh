#!/usr/bin/env bash
# Installs what is missing, builds Hoplark with warnings as errors, checks the formatting and runs
# every test: the window tests and RetroArch start X servers of their own, the soak and the
# libretro core run again under the sanitizers and each parser is fuzzed for a few seconds. Then
# the libretro core is built alone, the Debian package is made and its contents checked (it is not
# installed), the browser build plays in headless Chromium against the native program, and last
# the Windows build does under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test --libretro --windows
scripts/check-format.sh
cmake --preset test
cmake --build --preset test --parallel "$(nproc)"
ctest --preset test
# The short soak once more, under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset debug
cmake --build --preset debug --parallel "$(nproc)" --target hoplark_tests
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --preset debug -R '^SoakTest\.'
# The libretro core under the same sanitizers: a hundred loads, resets and unloads, states saved
# and loaded, with no leak and no report.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --preset debug -R '^Core(Lifecycle|State)\.'
# The libretro core alone, as it ships: build/libretro.
scripts/libretro.sh
# A few seconds of fuzzing for each parser, under the same sanitizers.
scripts/fuzz.sh 5
# The package: its files, its dependencies, the menu entry, the metainfo and lintian.
scripts/package.sh
# The browser build in headless Chromium, against the native program built above.
scripts/web-test.sh
# The Windows build under Wine, against the native program built above.
scripts/windows-test.sh
