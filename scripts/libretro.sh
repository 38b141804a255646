#!/usr/bin/env bash
# Builds the libretro core alone: build/libretro/hoplark_libretro.so and hoplark_libretro.info,
# which a front end such as RetroArch loads (copy both into its cores and info folders).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --libretro
cmake --preset libretro
cmake --build --preset libretro --parallel "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
