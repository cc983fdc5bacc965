#!/usr/bin/env bash
# Every test leg: the host build with its conformance and JVM suites, then the other ABIs.
set -euo pipefail
build=${1:-build}
jobs=$(nproc)

echo "== host (linux x86_64) =="
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ -f tools/legs.sh ]; then
  bash tools/legs.sh
fi
