#!/bin/sh
# run-shuffled.sh RESULTS RUNS FIRST_SEED COMMAND...
# Runs a GoogleTest program RUNS times, each run a process of its own with the tests shuffled by
# its own seed (FIRST_SEED, FIRST_SEED + 1, ...), through keep-results.sh as RESULTS/seed-<seed>,
# and fails when any run failed. It prints one line per run with its seed; for a failing run also
# its output and the command that replays it. With RIZA_FAILED_ROWS_DIR set, each run's failing
# rows go to a directory of their own below it, seed-<seed>.
if [ $# -lt 4 ]; then
    echo "usage: run-shuffled.sh RESULTS RUNS FIRST_SEED COMMAND..." >&2
    exit 2
fi
results=$1
runs=$2
seed=$3
shift 3
keep=$(dirname "$0")/../rig/keep-results.sh
rows=${RIZA_FAILED_ROWS_DIR:-}
# The seeds of an earlier run with other settings would read as this run's.
mkdir -p "$results"
rm -f "$results"/seed-*.xml "$results"/seed-*.log

failed=0
run=1
while [ "$run" -le "$runs" ]; do
    [ -n "$rows" ] && export RIZA_FAILED_ROWS_DIR="$rows/seed-$seed"
    if output=$(sh "$keep" "$results" "seed-$seed" "$@" --gtest_shuffle "--gtest_random_seed=$seed" 2>&1); then
        echo "run $run of $runs, seed $seed: passed"
    else
        failed=$((failed + 1))
        echo "run $run of $runs, seed $seed: FAILED; its output:"
        printf '%s\n' "$output"
        echo "replay it: ${LD_LIBRARY_PATH:+LD_LIBRARY_PATH=$LD_LIBRARY_PATH }$* --gtest_shuffle --gtest_random_seed=$seed"
    fi
    run=$((run + 1))
    seed=$((seed + 1))
done
echo "$runs shuffled runs, $failed failed"
[ "$failed" -eq 0 ]
