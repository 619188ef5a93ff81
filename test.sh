#!/usr/bin/env bash
# Builds tavro and runs every test: the normal build, then the address,
# undefined-behaviour and leak sanitizer build, with warnings as errors in both.
# Both replay every kept fuzz input (fuzz/corpus/) through the fuzz targets as
# tests of their own. Exits with the tests' status. The fuzzer itself (clang,
# libFuzzer, build-fuzz/) is not part of it, its inputs differing from run to
# run: scripts/fuzz.sh 30, or --long 3600.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
start=$SECONDS
phase() { echo "== test.sh: $1 after $((SECONDS - start)) s"; }

scripts/build.sh build "-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_WERROR=ON"
phase "build/ built"
ctest --test-dir build --output-on-failure -j "$jobs"
phase "build/ tested"

# The end-to-end tests are not built again there: build/'s run against the
# sanitized program (TAVRO_E2E_PROGRAM), which is what they test.
scripts/build.sh build-asan "-DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON -DTAVRO_WERROR=ON -DTAVRO_E2E_TESTS=OFF"
phase "build-asan/ built"
# Leaks are reported, except those of the font library (tests/lsan.supp). The
# crash sweeps stop the sanitized program at every third of their stopping points
# (each run takes several times as long here; build/ went through all of them).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"
TAVRO_E2E_PROGRAM="$(pwd)/build-asan/tavro" TAVRO_TEST_SWEEP_STRIDE=3 \
  ctest --test-dir build -L e2e --output-on-failure -j "$jobs"
phase "build-asan/ tested"
