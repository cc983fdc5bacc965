#!/usr/bin/env bash
# tools/test.sh [BUILD]: every leg (tools/legs.sh): the host build with all its suites, the
# 32-bit Linux and 32-bit Windows builds, the sanitizer build and the fuzzer, each in
# BUILD/<leg>; one line per leg and, last, "N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-${BUILD:-build}} exec bash tools/legs.sh
