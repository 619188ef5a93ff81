#!/usr/bin/env bash
# Builds the fuzz targets (clang, address and undefined-behaviour sanitizers, in
# build-fuzz/), checks the build and replays the kept corpus; then, unless told
# to replay only, runs each target for a while. Fails when one finds a crash.
#
#   scripts/fuzz.sh --replay        build, checks, every kept input once (./test.sh, CI)
#   scripts/fuzz.sh                 and then every target 30 s, two at a time
#   scripts/fuzz.sh 120             every target 120 s
#   scripts/fuzz.sh --long 3600     every target an hour, one per core
#   scripts/fuzz.sh --only design,records 600
#   scripts/fuzz.sh --jobs 4 60
#   scripts/fuzz.sh --keep          fold what timed runs found into fuzz/corpus/
#
# The kept corpus, fuzz/corpus/<target>/, is in the repository and changes only
# by a commit, so the replay that gates CI gives the same answer on every
# machine and every run. What a timed run adds goes to build-fuzz/corpus/<target>/
# and is used again by the next timed run; --keep merges it into the kept corpus
# (only inputs that add coverage), ready to commit. A crash leaves its input in
# build-fuzz/findings/ and the log beside it; add the input to
# fuzz/corpus/<target>/ once the bug is fixed.
# FUZZ_BUILD_DIR names another build directory than build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
jobs=2
only=""
mode=timed
while [ $# -gt 0 ]; do
  case "$1" in
    --replay) mode=replay; shift ;;
    --keep) mode=keep; shift ;;
    --long) seconds=${2:-3600}; jobs=$(nproc 2>/dev/null || echo 2); shift 2 || shift ;;
    --jobs) jobs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    [0-9]*) seconds=$1; shift ;;
    *) echo "usage: scripts/fuzz.sh [--replay | --keep | --long SECONDS] [--jobs N] [--only TARGET,...] [SECONDS]" >&2; exit 2 ;;
  esac
done

# clang and its sanitizer and fuzzer runtimes come with the rest (only what is missing).
scripts/setup.sh

build=${FUZZ_BUILD_DIR:-build-fuzz}
# TAVRO_FUZZ_WERROR=ON (./test.sh) makes warnings errors, as in the GCC builds.
CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja -DTAVRO_WERROR="${TAVRO_FUZZ_WERROR:-OFF}" > /dev/null
cmake --build "$build"
here=$(pwd)
build_abs=$(cd "$build" && pwd)
# The build's own checks first: the literals, the converter, every kept input.
LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" ctest --test-dir "$build" --output-on-failure -j "$jobs"

mapfile -t targets < "$build/fuzz_targets.txt"
if [ -n "$only" ]; then IFS=, read -r -a targets <<< "$only"; fi

mkdir -p "$build/findings" "$build/logs"
if [ "$mode" = replay ]; then
  echo "fuzzing: the kept corpus of ${#targets[@]} targets replayed without a crash"
  exit 0
fi
if [ "$mode" = keep ]; then
  for t in "${targets[@]}"; do
    [ -d "$build/corpus/$t" ] || continue
    before=$(find "fuzz/corpus/$t" -type f | wc -l)
    ASAN_OPTIONS=detect_leaks=0 "$build_abs/${t}_fuzz" -merge=1 -timeout=10 -rss_limit_mb=2048 \
      "$here/fuzz/corpus/$t" "$build_abs/corpus/$t" > "$build/logs/$t.merge.log" 2>&1
    after=$(find "fuzz/corpus/$t" -type f | wc -l)
    echo "$t: $before -> $after kept inputs"
  done
  exit 0
fi

dict_of() {
  case "$1" in
    records | record_search | clean_up | pointer_rebuild) echo fuzz/dict/records.dict ;;
    csv_shape | csv_import | csv_to_ans) echo fuzz/dict/csv.dict ;;
    help_file | pagebind | rewrap) echo fuzz/dict/help.dict ;;
    *) [ -f "fuzz/dict/$1.dict" ] && echo "fuzz/dict/$1.dict" ;;
  esac
}

run_one() {
  local t=$1
  local work="$build/corpus/$t" log="$build/logs/$t.log"
  local dict
  dict=$(dict_of "$t" || true)
  mkdir -p "$work"
  # The targets' scratch folders go into one folder per run, removed after it
  # (a crash leaves its scratch folder behind otherwise): in memory where there is
  # /dev/shm.
  local shm=/dev/shm
  [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
  local scratch
  scratch=$(mktemp -d "$shm/tavro-fuzz-$t.XXXXXX")
  # A single input taking 10 s is a hang; 2 GB is a runaway allocation.
  local rc=0
  # The target runs in a folder of its own: anything it writes outside its drives
  # lands there, is reported below and goes with the scratch folder.
  mkdir -p "$scratch/cwd"
  (cd "$scratch/cwd" && TMPDIR="$scratch" ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build_abs/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build_abs/findings/$t-" ${dict:+-dict="$here/$dict"} "$build_abs/corpus/$t" "$here/fuzz/corpus/$t") \
    > "$log" 2>&1 || rc=$?
  local stray
  stray=$(cd "$scratch/cwd" && find . -mindepth 1 -maxdepth 1 -printf '%P ' 2>/dev/null | head -c 300)
  if [ -n "$stray" ]; then echo "$stray" > "$build/logs/$t.stray"; else rm -f "$build/logs/$t.stray"; fi
  rm -rf "$scratch"
  echo "$rc" > "$build/logs/$t.rc"
}

failed=()
running=0
for t in "${targets[@]}"; do
  rm -f "$build/logs/$t.rc"
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
wait

printf '%-16s %12s %8s  %s\n' target executions exec/s result
for t in "${targets[@]}"; do
  result=ok
  [ "$(cat "$build/logs/$t.rc" 2>/dev/null)" = 0 ] || result=CRASH
  log="$build/logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  printf '%-16s %12s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "$result"
  if [ "$result" != ok ]; then failed+=("$t"); fi
  if [ -f "$build/logs/$t.stray" ]; then
    echo "  warning: $t wrote outside its drives, into its working folder: $(cat "$build/logs/$t.stray")"
  fi
done
for t in "${failed[@]}"; do
  echo
  echo "== $t: $build/logs/$t.log"
  grep -E "ERROR|SUMMARY|Test unit written|^fuzz:|^[a-z].*(otherwise|changed|differ|lacks|holds|cannot|ran out)" \
    "$build/logs/$t.log" | head -20
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found ${#failed[@]} crashing target(s): ${failed[*]}"
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets ran ${seconds} s each without a crash"
