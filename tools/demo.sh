#!/usr/bin/env bash
# tools/demo.sh [BUILD]: configures and builds the library with the working stand-ins of its
# services, then runs the demo program (demo/run.sh) against them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what the demo runs on: the library, its Java classes and the three stand-ins.
cmake --build "$build" -j "$(nproc)" \
    --target riza_ra riza_standin_kxcat riza_standin_hbpiServices riza_standin_hbpi
echo
bash demo/run.sh "$build"
