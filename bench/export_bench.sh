#!/bin/sh
# export_bench.sh BUILD_DIR [RECORDS]
#
# The exports of a big file set (1,000,000 records of 20 items by default) to
# each format by the batch command, timed with their peak memory against the CSV
# export of the maintenance menu (entry 4, run headless with a key script) and
# the batch CSV export. The big files stay in TAVRO_BENCH_DIR (default
# /tmp/tavro-export-bench), never in the checkout. Needs GNU time (/usr/bin/time).
set -eu

build=${1:?usage: export_bench.sh BUILD_DIR [RECORDS]}
records=${2:-1000000}
build=$(cd "$build" && pwd)
root=${TAVRO_BENCH_DIR:-/tmp/tavro-export-bench}
prog=$root/prog
work=$root/work

rm -rf "$root"
mkdir -p "$prog" "$work"
ln "$build/tavro" "$prog/tavro" 2>/dev/null || cp "$build/tavro" "$prog/tavro"
printf 'D:\\\r\nD:\\BIG.DSN\r\n5\r\n\r\n1\r\n,\r\n' > "$prog/TAVRO.DEF"
: > "$prog/TAVSET.INI"
"$build/bench/make_file_set" --design single,multi,rank,age,amount,text --items 20 \
    --records "$records" --seed 3 --garbage 0.02 "$work/BIG" > /dev/null
size=$(stat -c %s "$work/BIG.ANS")

# measure NAME COMMAND...: seconds and peak memory of one run in the working folder.
measure() {
  name=$1
  shift
  (cd "$work" && /usr/bin/time -f '%e %M' -o "$root/$name.time" "$@" > /dev/null 2> "$root/$name.err") || {
    echo "$name: ended with $?" >&2
    cat "$root/$name.err" >&2
    exit 1
  }
  read -r seconds kib < "$root/$name.time"
  printf '%s %s %s\n' "$name" "$seconds" "$kib" >> "$root/results"
}

: > "$root/results"
printf '34<ENTER><ENTER><ENTER><F6><F10><ESC><ESC>y' > "$root/menu.keys"
measure menu-csv env TAVRO_KEYS="$root/menu.keys" TAVRO_SCREEN="$root/menu.screen" "$prog/tavro"
for format in csv csv-utf8 text xlsx sav dta; do
  measure "$format" "$prog/tavro" export "$format" BIG.DSN "OUT.$format"
done

lines=$(wc -l < "$work/OUT.csv-utf8")
[ "$lines" -eq $((records + 1)) ] || { echo "csv-utf8 wrote $lines lines, not $((records + 1))" >&2; exit 1; }

base=$(awk '$1 == "menu-csv" { print $2 }' "$root/results")
printf 'records %s x 20 items, answer file %s bytes\n' "$records" "$size"
printf '%-22s %9s %9s %12s %12s\n' export seconds ratio 'peak MiB' 'file MiB'
while read -r name seconds kib; do
  file=$work/OUT.$name
  [ "$name" = menu-csv ] && file=$work/BIG.CSV
  printf '%-22s %9.2f %9.2f %12.1f %12.1f\n' "$name" "$seconds" "$(echo "$seconds / $base" | bc -l)" \
      "$(echo "$kib / 1024" | bc -l)" "$(echo "$(stat -c %s "$file") / 1048576" | bc -l)"
done < "$root/results"
