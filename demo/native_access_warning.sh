#!/usr/bin/env bash
# demo/native_access_warning.sh BUILD WORKDIR: runs the demo on RIZA_DEMO_JAVA (a JDK of 24 or
# later) without --enable-native-access, once on the class path and once with the jar
# (RIZA_JAR) on the module path, and fails unless each run does what it should and its standard
# error holds the JVM's own warning naming the value to pass, and, apart from the warning's lines,
# nothing but the bridge's report of the refused save: every warning is the JVM's, none the
# library's.
set -uo pipefail
build=$1
work=$2
demo=$(dirname "$0")
expected_stderr='Java_COM_quorvel_ryl_CategoryNI_kxCatSave failed.'
failed=false
for where in class-path module-path; do
    run=$work/$where
    mkdir -p "$run"
    case $where in
        class-path) module=ALL-UNNAMED; module_path= ;;
        module-path) module=COM.quorvel.ryl; module_path=${RIZA_JAR:?RIZA_JAR names the jar} ;;
    esac
    RIZA_NATIVE_ACCESS=no RIZA_MODULE_PATH=$module_path bash "$demo/run.sh" "$build" "$run" \
        >"$run/stdout" 2>"$run/stderr"
    status=$?
    echo "--- $where, without --enable-native-access: stderr"
    cat "$run/stderr"
    if [ "$status" -ne 0 ] || ! grep -qF 'Every step did what it should.' "$run/stdout"; then
        echo "native access: on the $where the demo failed (status $status):"
        cat "$run/stdout"
        failed=true
    fi
    for line in 'WARNING: A restricted method in java.lang.System has been called' \
                "WARNING: Use --enable-native-access=$module to avoid a warning for callers in this module"; do
        grep -qxF -- "$line" "$run/stderr" || {
            echo "native access: on the $where the JVM's warning lacks the line: $line"
            failed=true
        }
    done
    # The JVM ends its warning with an empty line.
    if [ "$(grep -v -e '^WARNING: ' -e '^$' "$run/stderr")" != "$expected_stderr" ]; then
        echo "native access: on the $where, apart from the JVM's warning, standard error should hold" \
             "exactly the line '$expected_stderr'"
        failed=true
    fi
done
! $failed
