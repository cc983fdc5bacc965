#!/usr/bin/env bash
# tests/dist/kit_demo.sh BUILD PLATFORM: the kit's demo as a user runs it, with the release alone:
# the archive and the kit of PLATFORM from BUILD/dist unpacked into an empty directory, the kit's
# demo/run.sh run there in an environment of nothing but PATH (no file of the source tree or the
# build on any path), on the platform's JDK 17 and (linux-x86_64) the newest JDK, the jar on the
# class path and on the module path. Each run must pass demo/smoke.sh's checks: every step as
# the demo expects, its one diagnostic line alone on standard error (no JVM warning), no report
# of the JNI checks. Prints each run that failed; the exit status is 1 when one did.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: kit_demo.sh BUILD PLATFORM}" && pwd)
platform=${2:?usage: kit_demo.sh BUILD PLATFORM}
leg_build=$build/$platform
. "$leg_build/riza-config.sh" || exit 1
work=$build/dist-check/kit-demo-$platform
rm -rf "$work"
mkdir -p "$work"
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT
for archive in "riza_ra-$RIZA_VERSION-$platform.tar.gz" "riza_ra-$RIZA_VERSION-standins-$platform.tar.gz"; do
    tar -xzf "$build/dist/$archive" -C "$user" || { echo "FAIL $archive does not unpack"; exit 1; }
done

javas=("$RIZA_JAVA")
[ -n "$RIZA_NEWEST_JAVA" ] && javas+=("$RIZA_NEWEST_JAVA")
failed=0
for java in "${javas[@]}"; do
    for module_path in no yes; do
        run=$work/$(basename "$(dirname "$(dirname "$java")")")-module-path-$module_path
        if ! bash "$root/demo/smoke.sh" "$leg_build" "$run" \
                env -i PATH=/usr/bin:/bin HOME="$user" JAVA="$java" MODULE_PATH=$module_path \
                    sh -c 'cd "$1" && exec sh "riza_ra-$2-standins-$3/demo/run.sh"' sh "$user" "$RIZA_VERSION" "$platform" \
                >"$run.log" 2>&1; then
            echo "FAIL the kit's demo on $java, module path: $module_path:"
            sed 's/^/  /' "$run.log"
            failed=1
        fi
    done
done
exit $failed
