#!/bin/sh
# cross_check.sh: the counts of cross tabulations of the sample questionnaire
# (examples/data/SAMPLE.*) against datamash groupby over the same records.
#
#   bench/cross_check.sh [BUILD_DIR]      (default: build)
#
# Two sets, each with raw values (method 3): 性別 × 職業 (items 1 and 3) and
# 性別 × 職業 × 利用頻度 (items 1, 3 and 9). tabulate_scan exports the records in
# RecordId order (without the abandoned lines), datamash counts each combination
# of the columns; tavro's keys are split at "/" and their padding taken off.
set -eu

build=$(cd "${1:-build}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d /tmp/cross-check.XXXXXX)
trap 'rm -rf "$dir"' EXIT
export LC_ALL=C
command -v datamash >/dev/null 2>&1 || { echo "cross_check: datamash is not installed" >&2; exit 2; }

mkdir -p "$dir/work" "$dir/prog"
cp "$src"/examples/data/SAMPLE.* "$dir/work/"
ln -f "$build/tavro" "$dir/prog/tavro" 2>/dev/null || cp "$build/tavro" "$dir/prog/tavro"
printf 'D:\\\r\nD:\\SAMPLE.DSN\r\n5\r\n\r\n1\r\n,\r\n' > "$dir/prog/TAVRO.DEF"
"$build/bench/tabulate_scan" "$dir/work" SAMPLE "$dir/SAMPLE.csv" >/dev/null

# Both sets in one run: F5 between them, RESULT.TXT.
printf 'C1<ENTER>33<ENTER>3<F5>1<ENTER>33<ENTER>39<ENTER>3<F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y' > "$dir/keys.txt"
(cd "$dir/work" && TAVRO_KEYS="$dir/keys.txt" "$dir/prog/tavro")

# The cells of block n of RESULT.TXT as "a,b[,c] count".
block() {
  tr -d '\r' < "$dir/work/RESULT.TXT" |
    awk -v want="$1" 'BEGIN { b = 1 } /^$/ { b++; next } b == want && / = / {
                        split($0, kv, " = "); n = split(kv[1], f, "/"); key = ""
                        for (i = 1; i <= n; i++) { gsub(/^ +| +$/, "", f[i]); key = key (i > 1 ? "," : "") f[i] }
                        print key " " kv[2] }' | sort
}
groups() { datamash -t, -s -g "$1" count 1 < "$dir/SAMPLE.csv" | awk -F, -v OFS=, '{ c = $NF; NF--; print $0 " " c }' | sort; }

status=0
for set in 1 2; do
  if [ "$set" = 1 ]; then columns=1,3; else columns=1,3,9; fi
  if [ "$(block "$set")" = "$(groups "$columns")" ]; then
    echo "set $set (items $columns): $(block "$set" | wc -l) cells, the counts agree with datamash"
  else
    echo "set $set (items $columns): the counts DIFFER from datamash" >&2
    block "$set" > "$dir/tavro.txt"
    groups "$columns" > "$dir/datamash.txt"
    diff "$dir/tavro.txt" "$dir/datamash.txt" >&2 || true
    status=1
  fi
done
exit $status
