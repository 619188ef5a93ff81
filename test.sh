#!/usr/bin/env bash
# Builds tavro and runs every test: the normal build, then the address,
# undefined-behaviour and leak sanitizer build, then the fuzz build (clang,
# build-fuzz/) replaying every kept fuzz input. Warnings are errors in all of
# them. Exits with the tests' status. Timed fuzzing is not part of it (its
# inputs differ from run to run): scripts/fuzz.sh 30, or --long 3600.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

scripts/build.sh build "-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_WERROR=ON"
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/build.sh build-asan "-DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON -DTAVRO_WERROR=ON"
# Leaks are reported, except those of the font library (tests/lsan.supp).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

TAVRO_FUZZ_WERROR=ON scripts/fuzz.sh --replay
