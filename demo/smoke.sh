#!/usr/bin/env bash
# demo/smoke.sh BUILD WORKDIR [COMMAND...]: runs the demo program on a scratch copy in WORKDIR and
# fails unless it exits 0 having checked every step itself, the only line on standard error is
# the bridge's report of the refused save, and the JNI checks reported nothing (the regex of
# their reports is the build's, in BUILD/riza-config.sh). COMMAND runs the demo instead of
# demo/run.sh (the release checks run the kit's own script); its output goes to WORKDIR as well.
set -uo pipefail
build=$1
work=$2
shift 2
. "$build/riza-config.sh" || exit 1
mkdir -p "$work"
if [ $# -eq 0 ]; then
    set -- bash "$(dirname "$0")/run.sh" "$build" "$work"
fi
"$@" >"$work/stdout" 2>"$work/stderr"
status=$?
cat "$work/stdout"
failed=false
if [ "$status" -ne 0 ]; then
    echo "smoke: the demo exited with status $status"
    failed=true
fi
expected_stderr='Java_COM_quorvel_ryl_CategoryNI_kxCatSave failed.'
if [ "$(cat "$work/stderr")" != "$expected_stderr" ]; then
    echo "smoke: standard error should hold exactly the line '$expected_stderr'; it held:"
    cat "$work/stderr"
    failed=true
fi
if grep -n -E -e "$RIZA_JNI_CHECK_REPORT" "$work/stdout" "$work/stderr"; then
    echo "smoke: the JNI checks reported the lines above"
    failed=true
fi
for line in 'amplifiers/regulators is there: yes   obsolete is gone: yes' \
            'categories of read-only libraries: foundry/io' \
            'Every step did what it should.'; do
    grep -qF -- "$line" "$work/stdout" || {
        echo "smoke: missing from the output: $line"
        failed=true
    }
done
! $failed
