#!/bin/sh
# expect-report.sh REGEX... -- COMMAND...
# Runs COMMAND, shows what it printed, and passes only when COMMAND failed and its output matches
# every REGEX (extended, one line each). It turns a run that must end in a report into a test: a
# run that passes, or fails for another reason, fails it.
patterns=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    patterns="$patterns$1
"
    shift
done
if [ $# -lt 2 ]; then
    echo "usage: expect-report.sh REGEX... -- COMMAND..." >&2
    exit 2
fi
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -eq 0 ]; then
    echo "expect-report.sh: the run passed; it should have failed with a report"
    exit 1
fi
missing=false
while IFS= read -r pattern; do
    [ -n "$pattern" ] || continue
    if ! printf '%s\n' "$output" | grep -q -E -e "$pattern"; then
        echo "expect-report.sh: nothing in the output matches: $pattern"
        missing=true
    fi
done <<EOF
$patterns
EOF
if $missing; then
    exit 1
fi
echo "expect-report.sh: the run failed (status $status) with the report expected"
exit 0
