# A fuzzing build: every library carries libFuzzer's coverage counters and the sanitizers, so that
# the fuzz targets see into the readers they drive. Inner loops that run per sample or per pixel
# are left without counters (coverage_ignore.txt): they would slow every run and guide nothing.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "HOPLARK_FUZZ needs clang++ (libFuzzer): configure with "
                      "-DCMAKE_CXX_COMPILER=clang++")
endif()
# Undefined behaviour stops the run like a crash, so that libFuzzer keeps the input.
set(HOPLARK_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                            -fno-omit-frame-pointer -g -O1)
target_compile_options(hoplark_options INTERFACE -fsanitize=fuzzer-no-link ${HOPLARK_FUZZ_SANITIZERS}
  -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
target_link_options(hoplark_options INTERFACE -fsanitize=address,undefined)
