#!/bin/sh
# check_load.sh JAVA JAR DLL SERVICES_DIR VERSION: the jar's load check, on the host's JVM, reads
# the built DLL beside the recording doubles: each service found, of riza_ra's machine, with
# every operation riza_ra imports from it, allocating from the C runtime riza_ra frees with, and
# last that it will load.
set -u
java=$1 jar=$2 dll=$3 services=$4 version=$5
out=$("$java" -jar "$jar" "$dll" "$services")
status=$?
echo "$out"
failed=0
expect() {  # grep options, line
    if ! printf '%s\n' "$out" | grep -q "$1" -- "$2"; then
        echo "FAIL: no line: $2"
        failed=1
    fi
}
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status, not 0"; failed=1; }
expect -E "^riza_ra: $dll: PE (32-bit x86|64-bit x86-64), version $version\$"
for service in kxCat hbpiServices hbpi; do
    expect -xF "$service.dll: found $services/$service.dll"
    expect -E "^$service.dll: PE [^,]*, as riza_ra\$"
    expect -E "^$service.dll: exports all [0-9]+ operations riza_ra imports from it\$"
    expect -E "^$service.dll: allocates with [^,]*, as riza_ra frees\$"
done
[ "$(printf '%s\n' "$out" | tail -1)" = "result: will load" ] || { echo "FAIL: the last line"; failed=1; }
exit $failed
