#!/bin/sh
# keep-results.sh RESULTS NAME COMMAND...
# Runs a GoogleTest program (COMMAND, which may start with a tool such as valgrind) with its XML
# results in RESULTS/NAME.xml and what it printed in RESULTS/NAME.log, shows that output, and
# exits with the program's status. A failing run's output, and its XML when it wrote one, are
# also copied to RESULTS/failed/NAME-<UTC time>-<pid>, which no later run removes: a failure that
# does not come back, or a crash that wrote no XML, still leaves its evidence in the build.
if [ $# -lt 3 ]; then
    echo "usage: keep-results.sh RESULTS NAME COMMAND..." >&2
    exit 2
fi
results=$1
name=$2
shift 2
mkdir -p "$results"
xml=$results/$name.xml
log=$results/$name.log
rm -f "$xml"
"$@" "--gtest_output=xml:$xml" >"$log" 2>&1
status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
    kept=$results/failed/$name-$(date -u +%Y%m%dT%H%M%SZ)-$$
    mkdir -p "$results/failed"
    cp "$log" "$kept.log"
    [ -f "$xml" ] && cp "$xml" "$kept.xml"
    echo "keep-results.sh: the run failed with status $status; its output is kept in $kept.log"
fi
exit "$status"
