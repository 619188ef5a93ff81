#!/usr/bin/env bash
# Builds tavro and runs every test: the normal build, then the address and
# undefined-behaviour sanitizer build, then a short run of every fuzz target
# (clang, build-fuzz/; scripts/fuzz.sh --long 3600 is the long run). Exits with
# the tests' status.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

scripts/build.sh build "-DCMAKE_BUILD_TYPE=RelWithDebInfo"
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/build.sh build-asan "-DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# About 30 s per fuzz target, two at a time.
scripts/fuzz.sh
