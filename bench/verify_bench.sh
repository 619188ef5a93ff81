#!/bin/sh
# verify_bench.sh BUILD_DIR [RECORDS]
#
# The comparison of two keyings (split input, entry 3) of a big file set, timed
# against one CSV export of the same set: the comparison must take at most twice
# as long. The second keying is a copy of the set with one answer in about a
# thousand changed in place (so the pointers still hold), which makes some
# thousand differences to list. The runs are paired (export, comparison, export,
# comparison ...) so that both meet the same state of the machine; each is a
# whole headless tavro run (start-up and menus included), the best of
# TAVRO_BENCH_REPEAT (default 3) counts. The batch command (tavro compare) is
# timed too. Scratch folder: TAVRO_BENCH_DIR (default /tmp/tavro-verify-bench).
set -eu

build=${1:?usage: verify_bench.sh BUILD_DIR [RECORDS]}
records=${2:-1000000}
repeat=${TAVRO_BENCH_REPEAT:-3}
build=$(cd "$build" && pwd)
root=${TAVRO_BENCH_DIR:-/tmp/tavro-verify-bench}
prog=$root/prog
work=$root/work

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }

rm -rf "$root"
mkdir -p "$prog" "$work"
ln "$build/tavro" "$prog/tavro" 2>/dev/null || cp "$build/tavro" "$prog/tavro"
printf 'D:\\\r\nD:\\BIG.DSN\r\n5\r\n\r\n1\r\n,\r\n' > "$prog/TAVRO.DEF"
"$build/bench/make_file_set" --design single,multi,rank,age,amount,text --items 20 \
  --records "$records" --seed 3 --garbage 0.02 "$work/BIG" > /dev/null
for ext in DSN ANS PTR; do cp "$work/BIG.$ext" "$work/SECOND.$ext"; done
# Every 997th line that starts with a code 1-5 gets another code in its place.
perl -pi -e 'if ($. % 997 == 0) { s/^([1-5])/$1 == 5 ? 1 : $1 + 1/e }' "$work/SECOND.ANS"
size=$(stat -c %s "$work/BIG.ANS")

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

best() { # best CURRENT NEW
  if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc -l)" -eq 1 ]; then echo "$2"; else echo "$1"; fi
}

export_best= compare_best= batch_best=
i=0
while [ "$i" -lt "$repeat" ]; do
  rm -f "$work/BIG.CSV"
  e=$(run export '34<ENTER><ENTER><ENTER><F6><F10><ESC><ESC>y')
  c=$(run compare '73<DOWN><ENTER><ENTER><ESC><ESC><ESC>y')
  t0=$(now)
  status=0
  (cd "$work" && "$prog/tavro" compare BIG.DSN SECOND.DSN --out "$root/batch.csv" > "$root/batch.txt") || status=$?
  t1=$(now)
  [ "$status" -eq 1 ] || { echo "tavro compare ended with $status, not 1" >&2; exit 1; }
  b=$(elapsed "$t0" "$t1")
  printf 'run %d: export %.2f s, comparison %.2f s, batch %.2f s\n' "$((i + 1))" "$e" "$c" "$b"
  export_best=$(best "$export_best" "$e")
  compare_best=$(best "$compare_best" "$c")
  batch_best=$(best "$batch_best" "$b")
  i=$((i + 1))
done

lines=$(wc -l < "$work/BIG.CSV")
[ "$lines" -eq "$records" ] || { echo "export wrote $lines lines, not $records" >&2; exit 1; }
cmp -s "$work/COMPARE.TXT" "$root/batch.txt" || { echo "the batch listing is not COMPARE.TXT" >&2; exit 1; }
differences=$(grep -a -c '^ *[0-9][0-9]*  *[0-9][0-9]*  ' "$work/COMPARE.TXT" || true)

ratio() { printf '%.2f' "$(echo "$1 / $export_best" | bc -l)"; }
printf 'records %s x 20 items, answer file %s bytes, %s differences listed\n' "$records" "$size" "$differences"
printf 'CSV export              %8.2f s\n' "$export_best"
printf 'comparison (screen)     %8.2f s   ratio %s\n' "$compare_best" "$(ratio "$compare_best")"
printf 'comparison (batch)      %8.2f s   ratio %s\n' "$batch_best" "$(ratio "$batch_best")"
printf 'limit: ratio 2.00\n'
