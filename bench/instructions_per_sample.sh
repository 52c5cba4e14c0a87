#!/bin/bash
# Instructions per sample under callgrind, a figure free of timing noise, for
# the kernel and the reference loop on stereo 4096-frame blocks from the
# start of a stream, with equal and with unequal rates, as tremolo_bench
# runs them (one stretch of blocks). Under valgrind the processor shows no
# AVX-512, so ApplyTremolo takes its AVX2 path.
#   bench/instructions_per_sample.sh [BUILD_DIR]      default: build/native
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build/native}/bin/tremolo_bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for function in ApplyTremolo ApplyTremoloReference; do
  for unequal in 0 1; do
    log=$out/$function.$unequal
    valgrind --tool=callgrind --callgrind-out-file="$log" --toggle-collect="$function(*" "$bench" \
      --benchmark_filter="BM_$function/channels:2/first_block:0/unequal_rates:$unequal\$" --benchmark_min_time=0.5 \
      >/dev/null 2>&1
    # The function's inclusive count and its number of calls, from the line of its caller.
    callgrind_annotate --tree=caller --inclusive=yes "$log" 2>/dev/null |
      awk -v f="$function" -v u="$unequal" '/< .*RunKernel/ { gsub(",", "", $1); calls = $(NF - 1); gsub(/[(x)]/, "", calls);
        printf "%-22s %-14s %6.2f instructions per sample over %d blocks\n", f, u ? "unequal rates" : "equal rates",
               $1 / (calls * 8192), calls }'
  done
done
