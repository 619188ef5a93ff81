#!/usr/bin/env bash
# The ratios of data entry on 1,000,000 records against 100, and of the full
# search against grep -c, from one run of record_store_bench.
#   bench/entry_ratios.sh [BUILD_DIR]      (default: build)
# The file sets are made in TAVRO_BENCH_DIR (default /tmp/tavro-bench) the first
# time; about 65 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bench/record_store_bench"
if [[ ! -x "$bench" ]]; then
  echo "no $bench: build it first (ninja -C $build record_store_bench; needs libbenchmark-dev)" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
t = {}
for b in runs:
    if b.get("aggregate_name") != "median":
        continue
    t[b["run_name"]] = b["real_time"] * scale[b["time_unit"]]   # milliseconds
print()
print("median times, ms          100 records   1,000,000 records   ratio")
for name in ["BM_OpenEntryScreen", "BM_ChosenRecord", "BM_NextRecord", "BM_SaveRecordInPlace"]:
    small, big = t[name + "/100"], t[name + "/1000000"]
    print(f"{name[3:]:<24} {small:12.3f} {big:18.3f} {big / small:9.2f}")
search, grep = t["BM_FullSearchNoMatch/1000000"], t["BM_GrepCount/1000000"]
print(f"\nfull search, method 1, no match:   {search:8.1f} ms")
print(f"grep -c over NAME.ANS:              {grep:8.1f} ms")
print(f"search / grep -c:                   {search / grep:8.2f}   (bound: 3)")
PY
