#!/usr/bin/env bash
# tests/dist/reproducible.sh BUILD: two `make dist` runs from two clean clones of the last commit,
# in directories of different names and depths, one after the other, under different time zones
# and umasks, must give bit-identical archives. When the working tree has no uncommitted change
# and BUILD/dist exists (packed from the very builds the tests ran on), it must match them too.
# The clones and their builds stay in BUILD/reproducible for inspection.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "${1:?usage: reproducible.sh BUILD}"
build=$(cd "$1" && pwd)
work=$build/reproducible
rm -rf "$work"
mkdir -p "$work"
# A nested make must not join the jobserver of a make that runs this script.
unset MAKEFLAGS MFLAGS MAKELEVEL

checkouts=("$work/a/riza_ra" "$work/second-place/deeper/checkout")
zones=(UTC Pacific/Auckland)
masks=(022 077)
for i in 0 1; do
    checkout=${checkouts[$i]}
    git clone -q --no-hardlinks "$root" "$checkout" || exit 1
    log=$work/dist-$i.log
    if ! (cd "$checkout" && umask "${masks[$i]}" && TZ=${zones[$i]} make dist BUILD=out) >"$log" 2>&1; then
        tail -n 30 "$log"
        echo "reproducible: make dist in $checkout failed (log: $log)"
        exit 1
    fi
done

first=${checkouts[0]}/out/dist
second=${checkouts[1]}/out/dist
status=0
if ! diff "$first/SHA256SUMS" "$second/SHA256SUMS" >/dev/null; then
    echo "reproducible: the two clean builds differ:"
    diff "$first/SHA256SUMS" "$second/SHA256SUMS"
    status=1
fi
if [ -z "$(git -C "$root" status --porcelain)" ] && [ -f "$build/dist/SHA256SUMS" ]; then
    if ! diff "$first/SHA256SUMS" "$build/dist/SHA256SUMS" >/dev/null; then
        echo "reproducible: the tested builds' archives differ from the clean builds':"
        diff "$first/SHA256SUMS" "$build/dist/SHA256SUMS"
        status=1
    fi
fi
[ "$status" -eq 0 ] && sed 's/^/reproducible: /' "$first/SHA256SUMS"
exit "$status"
