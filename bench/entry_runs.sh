#!/usr/bin/env bash
# Whole tavro runs, headless with key scripts, on the file sets of 100 and of
# 1,000,000 records: start and quit, opening the entry screen, moving to the
# next and to a chosen record, a full search that matches nothing; and grep -c
# over the same answer file. Each run is repeated and the median is shown.
#   bench/entry_runs.sh [BUILD_DIR]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
data=${TAVRO_BENCH_DIR:-/tmp/tavro-bench}
repeat=5
mkdir -p "$data"
for set in SMALL:100 BIG:1000000; do
  stem=${set%%:*} records=${set##*:}
  if [[ ! -f "$data/$stem.DONE" ]]; then
    "$build/bench/make_file_set" --design single,multi,rank,age,amount,text --items 20 \
      --records "$records" "$data/$stem" >/dev/null
    touch "$data/$stem.DONE"
  fi
done

runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT

# A run folder per file set: the program with its TAVRO.DEF, the files linked in.
for stem in SMALL BIG; do
  mkdir -p "$runs/$stem/prog" "$runs/$stem/work"
  cp "$build/tavro" "$runs/$stem/prog/tavro"
  printf 'D:\\\r\nD:\\%s.DSN\r\n5\r\n\r\n1\r\n,\r\n' "$stem" >"$runs/$stem/prog/TAVRO.DEF"
  for ext in DSN ANS PTR; do
    ln "$data/$stem.$ext" "$runs/$stem/work/$stem.$ext" 2>/dev/null || cp "$data/$stem.$ext" "$runs/$stem/work/"
  done
done

# Milliseconds of one headless run with the key script.
run_ms() {
  local stem=$1 keys=$2
  printf '%s' "$keys" >"$runs/keys.txt"
  local t0 t1
  t0=$(date +%s%N)
  (cd "$runs/$stem/work" && TAVRO_KEYS="$runs/keys.txt" TAVRO_DISPLAY=none ../prog/tavro >/dev/null 2>&1) || true
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# RecordIds spread over the file set: @A@ a third of the way, @B@ near the end, @C@ in the middle.
timed() {
  local stem=$1 keys=$2 n=100
  [[ $stem == BIG ]] && n=1000000
  keys=${keys//@A@/$((n / 3))}
  keys=${keys//@B@/$((n - 5))}
  keys=${keys//@C@/$((n / 2))}
  for _ in $(seq $repeat); do run_ms "$stem" "$keys"; done | median
}

declare -A scripts=(
  [quit]='<ESC>y'
  [entry]='1<ESC><ESC>y'
  [next]='1<F3><BS><BS><BS><BS><BS><BS><BS>@A@<ENTER><F2><F2><F2><F2><F2><F2><F2><F2><F2><F2><ESC><ESC>y'
  [chosen]='1<F3><BS><BS><BS><BS><BS><BS><BS>@A@<ENTER><F3><BS><BS><BS><BS><BS><BS><BS>@B@<ENTER><F3><BS><BS><BS><BS><BS><BS><BS>@C@<ENTER><ESC><ESC>y'
  [search]='1<F6><BS>20<ENTER>NOMATCH<ENTER><ENTER>1<ESC><ESC>y'
)
printf '\nmedian of %d runs, ms    100 records   1,000,000 records\n' "$repeat"
for name in quit entry next chosen search; do
  printf '%-22s %12s %18s\n' "$name" "$(timed SMALL "${scripts[$name]}")" "$(timed BIG "${scripts[$name]}")"
done
grep_ms=$(for _ in $(seq $repeat); do
  t0=$(date +%s%N); grep -c NOMATCH "$data/BIG.ANS" >/dev/null || true; t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
done | median)
printf '%-22s %12s %18s\n' "grep -c NOMATCH" "" "$grep_ms"
echo
echo "Each tavro run includes start-up and quitting (the quit row); \"next\" moves ten records on,"
echo "\"chosen\" jumps to three RecordIds, \"search\" scans all records of item 20 for NOMATCH."
