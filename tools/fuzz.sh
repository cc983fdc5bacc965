#!/usr/bin/env bash
# tools/fuzz.sh [BUILD]: builds the fuzz preset in BUILD/fuzz, writes the seeds there (the test
# fuzz.seeds, into BUILD/fuzz/tests/fuzz/seeds) and runs one campaign of the fuzz target from the
# seeds and tests/fuzz/corpus, then prints as its last line
#   fuzz: N executions in S s (R exec/s), F findings
# N summed over the workers, F the crash, leak, timeout and out-of-memory inputs they left.
#
#   FUZZ_SECONDS  how long each worker runs (default 600)
#   FUZZ_JOBS     how many workers run at once, each on its own core (default 4)
#   JOBS          the parallelism of the build (default: the number of processors)
#
# New inputs go to BUILD/fuzz/tests/fuzz/found, shared by the workers and kept from campaign to
# campaign; this campaign's findings to BUILD/fuzz/tests/fuzz/findings and each worker's output to
# BUILD/fuzz/tests/fuzz/campaign/, both emptied first.
set -euo pipefail
cd "$(dirname "$0")/.."
build_root=$(realpath -m "${1:-${BUILD:-build}}")
seconds=${FUZZ_SECONDS:-600}
workers=${FUZZ_JOBS:-4}
jobs=${JOBS:-$(nproc)}
unset MAKEFLAGS MFLAGS MAKELEVEL

cmake --preset fuzz -B "$build_root/fuzz" >/dev/null
cmake --build "$build_root/fuzz" --parallel "$jobs" --target riza_fuzz >/dev/null

dir=$build_root/fuzz/tests/fuzz
ctest --test-dir "$build_root/fuzz" -R '^fuzz\.seeds$' --no-tests=error --output-on-failure >"$dir/seeds.log" 2>&1 ||
  { cat "$dir/seeds.log"; exit 1; }
rm -rf "$dir/campaign" "$dir/findings"
mkdir -p "$dir/found" "$dir/findings" "$dir/campaign"
# The options the target's tests use (tests/fuzz/CMakeLists.txt).
export LD_LIBRARY_PATH=$build_root/fuzz/doubles
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0:quarantine_size_mb=16:malloc_context_size=5

start=$(date +%s.%N)
pids=()
for worker in $(seq 1 "$workers"); do
  "$dir/riza_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -seed="$worker" \
    -print_final_stats=1 -artifact_prefix="$dir/findings/" "$dir/found" "$dir/seeds" tests/fuzz/corpus \
    >"$dir/campaign/worker-$worker.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
elapsed=$(echo "$(date +%s.%N) - $start" | bc)

executions=0
for log in "$dir"/campaign/worker-*.log; do
  count=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\)$/\1/p' "$log" | tail -1)
  # A worker that stopped on a finding prints no statistics: its last status line has its count.
  [ -n "$count" ] || count=$(sed -n 's/^#\([0-9]*\)\t.*/\1/p' "$log" | tail -1)
  executions=$((executions + ${count:-0}))
done
findings=0
for artifact in "$dir"/findings/crash-* "$dir"/findings/leak-* "$dir"/findings/timeout-* "$dir"/findings/oom-*; do
  [ -f "$artifact" ] || continue
  echo "finding: $artifact"
  findings=$((findings + 1))
done
printf 'fuzz: %d executions in %.0f s (%.0f exec/s), %d findings\n' "$executions" "$elapsed" \
  "$(echo "$executions / $elapsed" | bc -l)" "$findings"
[ "$findings" -eq 0 ]
