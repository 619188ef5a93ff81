#!/bin/sh
# tabulate_bench.sh: simple tabulation on a big file set, timed side by side with
# the tools a user would otherwise reach for, in one run.
#
#   bench/tabulate_bench.sh [BUILD_DIR]      (default: build)
#
# Environment: TAVRO_BENCH_DIR (default /tmp/tavro-bench; the file set lives in its
# tabulate/ folder and is made once), TAVRO_BENCH_RECORDS (default 1000000),
# TAVRO_BENCH_REPEAT (runs per measurement, the best counts; default 1),
# TAVRO_BENCH_PARTS (one: the one-item comparisons only, all: the 20-item ones
# only; default both), TAVRO_BENCH_BEFORE (a tavro built from an earlier tree:
# each tavro run is timed with it too, in the same run, and its result file must
# be the same bytes).
#
# What is compared (the tools read the CSV export of the same records in RecordId
# order that tabulate_scan writes, except gawk, which reads the answer file):
#   method 3 over the free-text item 6       against gawk counting column 6
#   method 5 over the numeric item 4         against datamash on column 4
#   methods 1 to 5 over all 20 items         against the faster of PSPP
#                                             (FREQUENCIES, DESCRIPTIVES) and
#                                             cut | sort | uniq -c item by item
# tabulate_scan also times the record store alone, one pass over every record:
# ReadRecord into the chains (what entry, printing and the exchange jobs pay) and
# ReadRecordView (what the tabulation scans pay at the least).
set -eu

build=$(cd "${1:-build}" && pwd)
base=${TAVRO_BENCH_DIR:-/tmp/tavro-bench}/tabulate
records=${TAVRO_BENCH_RECORDS:-1000000}
repeat=${TAVRO_BENCH_REPEAT:-1}
parts=${TAVRO_BENCH_PARTS:-both}
before=${TAVRO_BENCH_BEFORE:-}
export LC_ALL=C

for tool in gawk datamash pspp; do
  command -v "$tool" >/dev/null 2>&1 || { echo "tabulate_bench: $tool is not installed" >&2; exit 2; }
done

mkdir -p "$base/work" "$base/prog"
if [ ! -f "$base/work/BIG.ANS" ] || [ "$(cat "$base/records" 2>/dev/null)" != "$records" ]; then
  "$build/bench/make_file_set" --design single,multi,rank,age,amount,text --items 20 --records "$records" "$base/work/BIG"
  echo "$records" > "$base/records"
  rm -f "$base/BIG.csv"
fi
ln -f "$build/tavro" "$base/prog/tavro" 2>/dev/null || cp "$build/tavro" "$base/prog/tavro"
printf 'D:\\\r\nD:\\BIG.DSN\r\n5\r\n\r\n1\r\n,\r\n' > "$base/prog/TAVRO.DEF"
if [ -n "$before" ]; then
  mkdir -p "$base/before"
  cp "$before" "$base/before/tavro"
  cp "$base/prog/TAVRO.DEF" "$base/before/TAVRO.DEF"
fi

echo "== the record store alone"
if [ -f "$base/BIG.csv" ]; then
  "$build/bench/tabulate_scan" "$base/work" BIG
else
  "$build/bench/tabulate_scan" "$base/work" BIG "$base/BIG.csv"
fi

now() { date +%s%N; }

# best COMMAND...: runs it $repeat times, prints the best wall time in seconds.
best() {
  b=""
  i=0
  while [ "$i" -lt "$repeat" ]; do
    t0=$(now)
    "$@" >/dev/null 2>&1 || { echo "tabulate_bench: failed: $*" >&2; exit 1; }
    t1=$(now)
    t=$((t1 - t0))
    if [ -z "$b" ] || [ "$t" -lt "$b" ]; then b=$t; fi
    i=$((i + 1))
  done
  awk -v ns="$b" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# A tavro run over the file set with a key script; exit status 0 is required.
# TAVRO_DIR: the folder of the program (prog, or before for the earlier one).
tavro_run() {
  printf '%s' "$1" > "$base/keys.txt"
  (cd "$base/work" && TAVRO_KEYS="$base/keys.txt" "$base/${TAVRO_DIR:-prog}/tavro")
}

# timed_tavro LABEL KEYS: the best time of the run; with an earlier tavro, its
# time too, and the result files of both compared byte for byte.
timed_tavro() {
  t=$(TAVRO_DIR=prog; best tavro_run "$2")
  if [ -n "$before" ]; then
    cp "$base/work/RESULT.TXT" "$base/result.after"
    tb=$(TAVRO_DIR=before; best tavro_run "$2")
    if cmp -s "$base/work/RESULT.TXT" "$base/result.after"; then same=same; else same="RESULTS DIFFER"; fi
    echo "$1: before $tb s, after $t s ($same)" >&2
  fi
  echo "$t"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
faster() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

gawk_col6() { gawk -F, '{ c[$6]++ } END { for (k in c) print c[k], k }' "$base/work/BIG.ANS"; }
datamash_col4() { datamash -t, count 4 max 4 min 4 sum 4 mean 4 svar 4 sstdev 4 < "$base/BIG.csv"; }
cut_sort_uniq() {
  for i in $(seq 1 20); do cut -d, -f"$i" "$base/BIG.csv" | sort | uniq -c; done
}
cat > "$base/freq.sps" <<EOF
SET MXWARNS=0.
DATA LIST LIST (",") FILE='$base/BIG.csv' /v1 TO v20 (A60).
FREQUENCIES VARIABLES=v1 TO v20.
EOF
cat > "$base/desc.sps" <<EOF
SET MXWARNS=0.
DATA LIST LIST (",") FILE='$base/BIG.csv' /v1 TO v20 (F16.4).
DESCRIPTIVES VARIABLES=v1 TO v20 /STATISTICS=MEAN STDDEV VARIANCE MIN MAX SUM.
EOF

header='S'
one6='<ENTER><ENTER>3<ENTER><DOWN><DOWN><DOWN><DOWN><DOWN><F1><F10><ENTER><ESC>y'
one4='<ENTER><ENTER>3<ENTER><DOWN><DOWN><DOWN><F1><F10><ENTER><ESC>y'
all='<ENTER><ENTER>3<ENTER><F6><F10><ENTER><ESC>y'

if [ "$parts" != all ]; then
  echo "== one item"
  t_m3=$(timed_tavro "method 3, item 6" "${header}3$one6")
  t_gawk=$(best gawk_col6)
  echo "method 3, item 6 (free text): tavro $t_m3 s, gawk $t_gawk s, ratio $(ratio "$t_m3" "$t_gawk") (target 0.50)"
  t_m5=$(timed_tavro "method 5, item 4" "${header}51$one4")
  t_dm=$(best datamash_col4)
  echo "method 5, item 4 (numeric):   tavro $t_m5 s, datamash $t_dm s, ratio $(ratio "$t_m5" "$t_dm") (target 0.50)"
fi
[ "$parts" = one ] && exit 0

echo "== all 20 items"
t_freq=$(best pspp "$base/freq.sps" -o "$base/freq.txt")
t_desc=$(best pspp "$base/desc.sps" -o "$base/desc.txt")
t_csu=$(best cut_sort_uniq)
echo "PSPP FREQUENCIES $t_freq s, PSPP DESCRIPTIVES $t_desc s, cut | sort | uniq -c x 20 $t_csu s"
ref_counts=$(faster "$t_freq" "$t_csu")
ref_stats=$(faster "$t_desc" "$t_csu")
for m in 1 2 3 4 5; do
  case $m in
    4) keys="${header}410/5<ENTER>$all"; ref=$ref_counts ;;
    5) keys="${header}51$all"; ref=$ref_stats ;;
    *) keys="${header}$m$all"; ref=$ref_counts ;;
  esac
  t=$(timed_tavro "method $m, all items" "$keys")
  echo "method $m, all items: tavro $t s, reference $ref s, ratio $(ratio "$t" "$ref") (target 0.50)"
done
