#!/bin/sh
# cross_bench.sh: cross tabulation on a big file set, timed side by side with
# the tools a user would otherwise reach for, in one run.
#
#   bench/cross_bench.sh [BUILD_DIR]      (default: build)
#
# Environment: TAVRO_BENCH_DIR (default /tmp/tavro-bench; the file set lives in its
# cross/ folder and is made once), TAVRO_BENCH_RECORDS (default 1000000),
# TAVRO_BENCH_REPEAT (runs per measurement, the best counts; default 3; PSPP,
# which is slower by far, runs once).
#
# What is compared (the tools read the CSV export of the same records in RecordId
# order that tabulate_scan writes):
#   items 1 and 7 raw (two codes 1-5)            gawk counting "$1/$7" in an array,
#                                                datamash -s -g 1,7 count,
#                                                PSPP CROSSTABS v1 BY v7
#   items 1 and 7 raw with item 5 (an amount)    gawk with count, sum, sum of squares,
#   as the mean item                             maximum and minimum per "$1/$7",
#                                                datamash -s -g 1,7 count max min sum
#                                                mean svar sstdev, PSPP MEANS v5 BY v1 BY v7
# The ratio is tavro's time over the fastest of the three. The counts and sums of
# tavro's RESULT.TXT are checked against gawk's.
set -eu

build=$(cd "${1:-build}" && pwd)
base=${TAVRO_BENCH_DIR:-/tmp/tavro-bench}/cross
records=${TAVRO_BENCH_RECORDS:-1000000}
repeat=${TAVRO_BENCH_REPEAT:-3}
export LC_ALL=C

for tool in gawk datamash pspp; do
  command -v "$tool" >/dev/null 2>&1 || { echo "cross_bench: $tool is not installed" >&2; exit 2; }
done

mkdir -p "$base/work" "$base/prog"
if [ ! -f "$base/work/BIG.ANS" ] || [ "$(cat "$base/records" 2>/dev/null)" != "$records" ]; then
  "$build/bench/make_file_set" --design single,multi,rank,age,amount,text --items 20 --records "$records" \
      --seed 3 "$base/work/BIG"
  echo "$records" > "$base/records"
  rm -f "$base/BIG.csv"
fi
[ -f "$base/BIG.csv" ] || "$build/bench/tabulate_scan" "$base/work" BIG "$base/BIG.csv" >/dev/null
ln -f "$build/tavro" "$base/prog/tavro" 2>/dev/null || cp "$build/tavro" "$base/prog/tavro"
printf 'D:\\\r\nD:\\BIG.DSN\r\n5\r\n\r\n1\r\n,\r\n' > "$base/prog/TAVRO.DEF"

now() { date +%s%N; }

# best COMMAND...: runs it $repeat times, prints the best wall time in seconds.
best() {
  b=""
  i=0
  while [ "$i" -lt "$repeat" ]; do
    t0=$(now)
    "$@" >/dev/null 2>&1 || { echo "cross_bench: failed: $*" >&2; exit 1; }
    t1=$(now)
    t=$((t1 - t0))
    if [ -z "$b" ] || [ "$t" -lt "$b" ]; then b=$t; fi
    i=$((i + 1))
  done
  awk -v ns="$b" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
once() {
  t0=$(now)
  "$@" >/dev/null 2>&1 || { echo "cross_bench: failed: $*" >&2; exit 1; }
  t1=$(now)
  awk -v ns="$((t1 - t0))" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
fastest() { printf '%s\n' "$@" | sort -g | head -1; }

# A tavro run over the file set with a key script; exit status 0 is required.
tavro_run() {
  printf '%s' "$1" > "$base/keys.txt"
  (cd "$base/work" && TAVRO_KEYS="$base/keys.txt" "$base/prog/tavro")
}
# C, the set, F10, the whole range, RESULT.TXT, the confirmation, and quitting.
two='C1<ENTER>37<ENTER>3<F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y'
three='C1<ENTER>37<ENTER>35<ENTER>51<F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y'

gawk_two() { gawk -F, '{ c[$1 "/" $7]++ } END { for (k in c) print k " = " c[k] }' "$base/BIG.csv"; }
gawk_three() {
  gawk -F, '{ k = $1 "/" $7; n[k]++
              if ($5 ~ /^ *[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/) {
                v = $5 + 0; m[k]++; s[k] += v; q[k] += v * v
                if (!(k in hi) || v > hi[k]) hi[k] = v
                if (!(k in lo) || v < lo[k]) lo[k] = v } }
            END { for (k in n) printf "%s = %d %d %.0f %.0f %.0f %.6f %.6f\n", k, n[k], m[k], hi[k], lo[k], s[k],
                                      s[k] / m[k], (q[k] - s[k] * s[k] / m[k]) / (m[k] - 1) }' "$base/BIG.csv"
}
datamash_two() { datamash -t, -s -g 1,7 count 1 < "$base/BIG.csv"; }
datamash_three() { datamash -t, -s -g 1,7 count 5 max 5 min 5 sum 5 mean 5 svar 5 sstdev 5 < "$base/BIG.csv"; }
cat > "$base/crosstabs.sps" <<EOF
SET MXWARNS=0.
DATA LIST LIST (",") FILE='$base/BIG.csv' /v1 TO v20 (F16.4).
CROSSTABS /TABLES=v1 BY v7.
EOF
cat > "$base/means.sps" <<EOF
SET MXWARNS=0.
DATA LIST LIST (",") FILE='$base/BIG.csv' /v1 TO v20 (F16.4).
MEANS TABLES=v5 BY v1 BY v7 /CELLS=COUNT MAX MIN SUM MEAN VARIANCE STDDEV.
EOF

# The cells of RESULT.TXT as "key = count", and with the mean item n, maximum,
# minimum, sum, mean and variance on the same line, for comparing with gawk's;
# the reals rounded to two decimals (the sums are taken in another order).
tavro_cells() {
  iconv -f CP932 -t UTF-8 "$base/work/RESULT.TXT" | tr -d "\r" |
    awk '/ = / && !/^ / { if (line != "") print line; line = $1 " = " $3; next }
         /有効データ数|最 大 値|最 小 値|合    計|平    均|分    散/ { line = line " " $NF }
         END { if (line != "") print line }'
}
rounded() { awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[-0-9.]+$/ && $i ~ /\./) $i = sprintf("%.2f", $i); print }' | sort; }
check() {
  if [ "$(tavro_cells | rounded)" = "$("$1" | rounded)" ]; then echo "  cells agree with gawk"
  else echo "cross_bench: the cells differ from gawk's" >&2; exit 1; fi
}

echo "== $records records, best of $repeat (PSPP once)"
t_tavro=$(best tavro_run "$two")
check gawk_two
t_gawk=$(best gawk_two)
t_dm=$(best datamash_two)
t_pspp=$(once pspp "$base/crosstabs.sps" -o "$base/crosstabs.txt")
ref=$(fastest "$t_gawk" "$t_dm" "$t_pspp")
echo "two raw items: tavro $t_tavro s, gawk $t_gawk s, datamash $t_dm s, PSPP CROSSTABS $t_pspp s;" \
     "ratio $(ratio "$t_tavro" "$ref") (target 0.50)"

t_tavro=$(best tavro_run "$three")
check gawk_three
t_gawk=$(best gawk_three)
t_dm=$(best datamash_three)
t_pspp=$(once pspp "$base/means.sps" -o "$base/means.txt")
ref=$(fastest "$t_gawk" "$t_dm" "$t_pspp")
echo "two raw items and a mean item: tavro $t_tavro s, gawk $t_gawk s, datamash $t_dm s, PSPP MEANS $t_pspp s;" \
     "ratio $(ratio "$t_tavro" "$ref") (target 0.50)"
