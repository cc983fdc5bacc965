#!/usr/bin/env bash
# tools/demo.sh [BUILD]: configures and builds the library with the working stand-ins of its
# services, then runs the demo program (demo/run.sh) against them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mkdir -p "$build"
log=$build/demo-build.log

# The build's own chatter goes to a log, so that the demo's output stands alone.
echo "Building riza_ra and the stand-ins of its services in $build (log: $log) ..."
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j "$(nproc)" \
           --target riza_ra riza_standin_kxcat riza_standin_hbpiServices riza_standin_hbpi; } >"$log" 2>&1; then
    cat "$log"
    echo "tools/demo.sh: the build failed (output above)" >&2
    exit 1
fi
bash demo/run.sh "$build"
