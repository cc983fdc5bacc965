#!/bin/sh
# run-junit.sh LOG COMMAND...
# Runs a JVM, keeps everything it printed in LOG (and shows it), and fails when the JVM failed
# or when -Xcheck:jni reported anything: those reports go to the JVM's output, never to its exit
# status, so a clean exit alone proves nothing.
log=$1
shift
mkdir -p "$(dirname "$log")"
"$@" >"$log" 2>&1
status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
    echo "run-junit.sh: the JVM exited with status $status"
    exit 1
fi
if grep -n -E 'WARNING in native method|FATAL ERROR in native method|^Warning: ' "$log"; then
    echo "run-junit.sh: -Xcheck:jni reported the lines above"
    exit 1
fi
exit 0
