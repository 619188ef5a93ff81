#!/bin/sh
# whole_file_bench.sh: every whole-file job against what reading the file costs.
#
#   bench/whole_file_bench.sh [BUILD_DIR]      (default: build)
#
# Each job runs headless with a key script over a generated file set of 20
# items, in pairs that alternate (tavro, reference, tavro, reference, ...), so
# that a machine busy with something else slows both alike; the ratio is the
# median of tavro's times over the median of the reference's. The reference of
# each job is a tool that reads the whole answer file once:
#
#   full search, text item 20, a text no record holds     grep -c -F (LC_ALL=C)
#   CSV import, CSV export (all 20 items)                 cp NAME.ANS + one gawk pass
#                                                         that splits every line
#                                                         into its fields and writes it
#   method 3 all items, method 3 item 1,                  wc -l NAME.ANS
#   cross 1 x 2, cross 1 x 2 x 3 with item 5 as the mean
#
# Method 3 over all items runs twice: with THREADS=1 (one core) and with the
# default, one thread per processor. The bounds hold for 1,000,000 records;
# every size shows the seconds per million records (the same at every size when
# the time grows linearly) and the job's peak private memory (RssAnon, the
# largest of its runs: the heap and stacks; the files, mapped or read, do not
# count), which stays flat.
#
# Environment:
#   TAVRO_BENCH_DIR     scratch folder (default /tmp/tavro-whole-file-bench); the
#                       sets are made there once and kept
#   TAVRO_BENCH_SIZES   records of the sets (default "100000 1000000 5000000")
#   TAVRO_BENCH_PAIRS   pairs per job (default 5)
#   TAVRO_BENCH_JOBS    the jobs to run, of: search import export all1 all one
#                       cross2 cross3 (default all of them)
set -eu

build=$(cd "${1:-build}" && pwd)
root=${TAVRO_BENCH_DIR:-/tmp/tavro-whole-file-bench}
sizes=${TAVRO_BENCH_SIZES:-100000 1000000 5000000}
pairs=${TAVRO_BENCH_PAIRS:-5}
jobs=${TAVRO_BENCH_JOBS:-search import export all1 all one cross2 cross3}
export LC_ALL=C

for tool in gawk grep wc iconv; do
  command -v "$tool" >/dev/null 2>&1 || { echo "whole_file_bench: $tool is not installed" >&2; exit 2; }
done
for prog in tavro bench/make_file_set bench/measure_run; do
  [ -x "$build/$prog" ] || { echo "whole_file_bench: build $prog first (ninja -C $build tavro make_file_set measure_run)" >&2; exit 2; }
done
measure=$build/bench/measure_run

mkdir -p "$root/prog" "$root/runs"
ln -f "$build/tavro" "$root/prog/tavro" 2>/dev/null || cp "$build/tavro" "$root/prog/tavro"
printf 'D:\\\r\nD:\\BIG.DSN\r\n5\r\n\r\n1\r\n,\r\n' > "$root/prog/TAVRO.DEF"
# The text searched for, which no record holds, in the answer file's Shift-JIS.
printf '%s' "存在しない文" | iconv -f UTF-8 -t CP932 > "$root/needle"

# Twenty items: codes, multiple choices, rankings, ages, amounts and free text,
# the last item free text.
design=single,multi,rank,age,amount,text,single,multi,amount,text

# median FILE: the median of the first column.
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
most() { sort -g "$1" | tail -1; }

# tavro_run SET KEYS THREADS: one headless run in the set's folder; prints
# "SECONDS PEAK_KB". THREADS empty: the default.
tavro_run() {
  printf '%s' "$2" > "$root/runs/keys"
  if [ -n "$3" ]; then printf 'THREADS=%s\r\n' "$3" > "$root/prog/TAVSET.INI"; else rm -f "$root/prog/TAVSET.INI"; fi
  TAVRO_KEYS="$root/runs/keys" "$measure" -C "$1" "$root/prog/tavro" || {
    echo "whole_file_bench: tavro failed with the keys $2" >&2
    exit 1
  }
}

# The references, each given the set's folder.
ref_grep() { "$measure" -o "$root/runs/grep.out" grep -c -F -f "$root/needle" "$1/BIG.ANS" || true; }
ref_cp_gawk() {
  "$measure" sh -c 'cp "$1/BIG.ANS" "$2/copy.ans" && gawk -F, "BEGIN { OFS = \",\" } { \$1 = \$1; print }" "$1/BIG.ANS" > "$2/gawk.ans"' \
    sh "$1" "$root/runs"
}
ref_wc() { "$measure" wc -l "$1/BIG.ANS"; }

# job NAME SET KEYS THREADS REFERENCE BOUND: the pairs, then one line of results.
job() {
  : > "$root/runs/t"
  : > "$root/runs/r"
  : > "$root/runs/m"
  i=0
  while [ "$i" -lt "$pairs" ]; do
    tavro_run "$2" "$3" "$4" > "$root/runs/one"
    cut -d' ' -f1 "$root/runs/one" >> "$root/runs/t"
    cut -d' ' -f2 "$root/runs/one" >> "$root/runs/m"
    "$5" "$2" | cut -d' ' -f1 >> "$root/runs/r"
    i=$((i + 1))
  done
  rm -f "$root/runs/copy.ans" "$root/runs/gawk.ans"
  t=$(median "$root/runs/t")
  r=$(median "$root/runs/r")
  m=$(most "$root/runs/m")
  awk -v name="$1" -v t="$t" -v r="$r" -v m="$m" -v bound="$6" -v n="$records" 'BEGIN {
    ratio = t / r
    # The bounds are those of 1,000,000 records; the other sizes show how the
    # time grows (seconds per million records) and that the memory stays flat.
    check = n == 1000000 ? sprintf("%7s %s", "<= " bound, ratio <= bound ? "ok  " : "OVER") : sprintf("%7s %s", "", "    ")
    printf "%-34s %9d %9.3f %9.3f %7.2f %s %8.3f %8.1f\n", name, n, t, r, ratio, check, t * 1000000 / n, m / 1024 }'
}

wants() { case " $jobs " in *" $1 "*) return 0 ;; esac; return 1; }

echo "machine: $(nproc) processors; THREADS default = $(nproc); $pairs pairs per job, medians"
printf '%-34s %9s %9s %9s %7s %7s %s %8s %8s\n' "job" "records" "tavro s" "ref s" "ratio" "bound" "    " "s per M" "priv MB"
for records in $sizes; do
  set_dir=$root/sets/$records
  if [ ! -f "$set_dir/BIG.CSV" ] || [ "$(cat "$set_dir/records" 2>/dev/null)" != "$records" ]; then
    rm -rf "$set_dir"
    mkdir -p "$set_dir"
    "$build/bench/make_file_set" --design "$design" --items 20 --records "$records" --seed 3 --garbage 0.02 \
        "$set_dir/BIG" > /dev/null
    # The CSV that the import reads, and the items' flags the exchange jobs start from.
    tavro_run "$set_dir" '34<ENTER><ENTER><ENTER><F6><F10><ESC><ESC>y' "" > /dev/null
    echo "$records" > "$set_dir/records"
  fi
  # Warm: the files are read once before the runs.
  cat "$set_dir/BIG.ANS" "$set_dir/BIG.PTR" "$set_dir/BIG.CSV" > /dev/null

  wants search && job "full search, text item 20" "$set_dir" \
      '1<F6><BS>20<ENTER>存在しない文<ENTER><BS>1<ENTER>1<ESC><ESC>y' "" ref_grep 1.5
  wants import && job "CSV import, 20 items" "$set_dir" '35<ENTER><ENTER><ENTER><F10>y<ESC><ESC>y' "" ref_cp_gawk 1
  wants export && job "CSV export, 20 items" "$set_dir" '34<ENTER>y<ENTER><ENTER><F10><ESC><ESC>y' "" ref_cp_gawk 1
  wants all1 && job "method 3, all 20 items, THREADS=1" "$set_dir" \
      'S3<ENTER><ENTER>3<ENTER><F6><F10><ENTER><ESC>y' 1 ref_wc 20
  wants all && job "method 3, all 20 items" "$set_dir" 'S3<ENTER><ENTER>3<ENTER><F6><F10><ENTER><ESC>y' "" ref_wc 8
  wants one && job "method 3, item 1" "$set_dir" 'S3<ENTER><ENTER>3<ENTER><F1><F10><ENTER><ESC>y' "" ref_wc 3
  wants cross2 && job "cross 1 x 2" "$set_dir" 'C1<ENTER>32<ENTER>3<F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y' "" ref_wc 3
  wants cross3 && job "cross 1 x 2 x 3 + mean of 5" "$set_dir" \
      'C1<ENTER>32<ENTER>33<ENTER>35<ENTER>51<F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y' "" ref_wc 3
done
rm -f "$root/prog/TAVSET.INI"
