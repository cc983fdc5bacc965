#!/bin/sh
# run-junit.sh LOG REPORT COMMAND...
# Runs a JVM, keeps everything it printed in LOG (and shows it), and fails when the JVM failed
# or when a line of its output matches REPORT (extended regex: the JNI checks' reports, which go
# to the JVM's output, never to its exit status, so a clean exit alone proves nothing).
log=$1
report=$2
shift 2
mkdir -p "$(dirname "$log")"
"$@" >"$log" 2>&1
status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
    echo "run-junit.sh: the JVM exited with status $status"
    exit 1
fi
if grep -n -E -e "$report" "$log"; then
    echo "run-junit.sh: the JNI checks reported the lines above"
    exit 1
fi
exit 0
