#!/usr/bin/env bash
# tests/dist/reproducible.sh BUILD: two `make dist` runs from two clean clones of the last commit,
# in directories of different names and depths, one after the other, under different time zones
# and umasks, must give bit-identical archives. When the working tree has no uncommitted change
# and BUILD/dist exists (packed from the very builds the tests ran on), it must match them too:
# so the clones are packed untested (RIZA_DIST_UNTESTED). Each archive that differs is printed
# with its checksums. The clones and their builds stay in BUILD/reproducible/clones.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "${1:?usage: reproducible.sh BUILD}"
build=$(cd "$1" && pwd)
work=$build/reproducible/clones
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
    if ! (cd "$checkout" && umask "${masks[$i]}" && TZ=${zones[$i]} RIZA_DIST_UNTESTED=1 make dist BUILD=out) >"$log" 2>&1; then
        tail -n 30 "$log"
        echo "reproducible: make dist in $checkout failed (log: $log)"
        exit 1
    fi
done

first=${checkouts[0]}/out/dist
second=${checkouts[1]}/out/dist
tested=
if [ -z "$(git -C "$root" status --porcelain)" ] && [ -f "$build/dist/SHA256SUMS" ]; then
    tested=$build/dist
fi
compared=0
differ=0
# Each archive: the same bytes in both clean builds (and in the tested builds' ones).
while read -r sum archive; do
    same=true
    [ "$(grep -F "  $archive" "$second/SHA256SUMS" | cut -d' ' -f1)" = "$sum" ] || same=false
    if [ -n "$tested" ] && [ "$(grep -F "  $archive" "$tested/SHA256SUMS" | cut -d' ' -f1)" != "$sum" ]; then
        same=false
    fi
    compared=$((compared + 1))
    $same && continue
    echo "FAIL $archive differs: $(grep -hF "  $archive" "$first/SHA256SUMS" "$second/SHA256SUMS" ${tested:+"$tested/SHA256SUMS"} | cut -d' ' -f1 | paste -sd' ')"
    differ=$((differ + 1))
done <"$first/SHA256SUMS"
echo "$compared files compared between the clones${tested:+ and the tested builds in $tested}"
[ "$differ" -eq 0 ] && [ "$compared" -gt 0 ]
