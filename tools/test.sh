#!/usr/bin/env bash
# Every test leg: the host build with all its suites, then the 32-bit Linux, 32-bit Windows
# and sanitizer legs (tools/legs.sh).
set -euo pipefail
build=${1:-build}
jobs=$(nproc)

echo "== host (linux x86_64) =="
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

bash tools/legs.sh
