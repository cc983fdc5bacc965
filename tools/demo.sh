#!/usr/bin/env bash
# tools/demo.sh [BUILD]: builds the library and the working stand-ins of its services through the
# host preset (in BUILD/linux-x86_64, the very binaries the host leg tests), then runs the demo
# program (demo/run.sh) against them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}/linux-x86_64
mkdir -p "$build"
log=$build/demo-build.log
jobs=${JOBS:-$(nproc)}
unset MAKEFLAGS MFLAGS MAKELEVEL  # the build runs with JOBS, not under a calling make's jobserver

# The build's own chatter goes to a log, so that the demo's output stands alone.
echo "Building riza_ra and the stand-ins of its services in $build (log: $log) ..."
if ! { cmake --preset linux-x86_64 -B "$build" &&
       cmake --build "$build" --parallel "$jobs" \
           --target riza_ra riza_standin_kxcat riza_standin_hbpiServices riza_standin_hbpi; } >"$log" 2>&1; then
    cat "$log"
    echo "tools/demo.sh: the build failed (output above)" >&2
    exit 1
fi
bash demo/run.sh "$build"
