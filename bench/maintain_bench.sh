#!/bin/sh
# maintain_bench.sh BUILD_DIR [RECORDS]
#
# Clean-up, CSV export and CSV import of a big file set, timed against what the
# machine needs to copy the answer file and rewrite it with awk once: each job
# must stay within twice that. tavro runs headless with a key script in a scratch
# folder (TAVRO_BENCH_DIR, default /tmp/tavro-maintain-bench), the whole run
# counted (start-up and the menus included). The ratios of one run are printed.
set -eu

build=${1:?usage: maintain_bench.sh BUILD_DIR [RECORDS]}
records=${2:-1000000}
build=$(cd "$build" && pwd)
root=${TAVRO_BENCH_DIR:-/tmp/tavro-maintain-bench}
prog=$root/prog
work=$root/work

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }

rm -rf "$root"
mkdir -p "$prog" "$work"
ln "$build/tavro" "$prog/tavro" 2>/dev/null || cp "$build/tavro" "$prog/tavro"
printf 'D:\\\r\nD:\\BIG.DSN\r\n5\r\n\r\n1\r\n,\r\n' > "$prog/TAVRO.DEF"
"$build/bench/make_file_set" --design sample --records "$records" "$work/BIG" > /dev/null
cp "$work/BIG.ANS" "$root/BIG.ANS.orig"
cp "$work/BIG.PTR" "$root/BIG.PTR.orig"
size=$(stat -c %s "$work/BIG.ANS")

# The measure: a copy of the answer file and one awk pass that splits every line
# into its fields and writes it again.
t0=$(now)
cp "$work/BIG.ANS" "$root/copy.ans"
awk -F, 'BEGIN { OFS = "," } { $1 = $1; print }' "$work/BIG.ANS" > "$root/awk.ans"
t1=$(now)
base=$(elapsed "$t0" "$t1")
rm -f "$root/copy.ans" "$root/awk.ans"

run() {  # run NAME KEYS: one headless tavro run in the working folder
  printf '%s' "$2" > "$root/$1.keys"
  t0=$(now)
  (cd "$work" && TAVRO_KEYS="$root/$1.keys" TAVRO_SCREEN="$root/$1.screen" "$prog/tavro") || {
    echo "$1: tavro ended with $?" >&2
    exit 1
  }
  t1=$(now)
  elapsed "$t0" "$t1"
}

# Export and import on the set as the generator made it (5 % of the records
# moved to the end of the answer file, their old lines abandoned), then the
# clean-up, then export and import again on the tidy set.
export_moved=$(run export_moved '34<ENTER><ENTER><ENTER><F6><F10><ESC><ESC>y')
import_moved=$(run import_moved '35<ENTER><ENTER><ENTER><F10>y<ESC><ESC>y')
cp "$root/BIG.ANS.orig" "$work/BIG.ANS"
cp "$root/BIG.PTR.orig" "$work/BIG.PTR"
cleanup=$(run cleanup '33y<ESC><ESC>y')
export=$(run export '34<ENTER>y<ENTER><ENTER><F10><ESC><ESC>y')
import=$(run import '35<ENTER><ENTER><ENTER><F10>y<ESC><ESC>y')

lines=$(wc -l < "$work/BIG.CSV")
[ "$lines" -eq "$records" ] || { echo "export wrote $lines lines, not $records" >&2; exit 1; }

ratio() { printf '%.2f' "$(echo "$1 / $base" | bc -l)"; }
printf 'records %s, answer file %s bytes\n' "$records" "$size"
printf 'cp + awk                    %8.2f s\n' "$base"
printf 'clean-up                    %8.2f s   ratio %s\n' "$cleanup" "$(ratio "$cleanup")"
printf 'CSV export                  %8.2f s   ratio %s\n' "$export" "$(ratio "$export")"
printf 'CSV import                  %8.2f s   ratio %s\n' "$import" "$(ratio "$import")"
printf 'CSV export, records moved   %8.2f s   ratio %s\n' "$export_moved" "$(ratio "$export_moved")"
printf 'CSV import, records moved   %8.2f s   ratio %s\n' "$import_moved" "$(ratio "$import_moved")"
printf 'limit: ratio 2.00\n'
