#!/usr/bin/env bash
# make dist: the release archives, one per platform, and their SHA256SUMS, in BUILD/dist:
#   riza_ra-<version>-linux-x86_64.tar.gz, riza_ra-<version>-linux-i386.tar.gz,
#   riza_ra-<version>-windows-x86.zip, riza_ra-<version>-windows-x86_64.zip
#   tools/dist.sh [BUILD]
#
# Each platform's archive is packed from that leg's build, BUILD/<preset>, the very build its tests
# run on: its library is stripped at link time, with the debug info beside it. The archives have
# the same bytes for the same commit, whatever the checkout's directory and the time of day:
# entries in name order, with the last commit's time (or SOURCE_DATE_EPOCH), owner 0 and fixed
# modes. Configure and build output goes to BUILD/<preset>/dist.log.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${JOBS:-$(nproc)}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532802)}
export LC_ALL=C TZ=UTC

legs=(linux-x86_64 linux-i386 windows-x86 windows-x86_64)
out=$build/dist
stage=$build/dist-stage
# Only what this script writes is removed: BUILD/dist also holds the dist leg's log of make test.
rm -rf "$stage" "$out"/riza_ra-* "$out/SHA256SUMS"
mkdir -p "$out" "$stage"

for leg in "${legs[@]}"; do
    dir=$build/$leg
    mkdir -p "$dir"
    log=$dir/dist.log
    if ! { cmake --preset "$leg" -B "$dir" &&
           cmake --build "$dir" -j "$jobs" --target riza_release; } >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "dist: building $leg failed (log: $log)" >&2
        exit 1
    fi
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
    name=riza_ra-$version-$leg
    cmake --install "$dir" --prefix "$stage/$name" --component riza_ra >>"$log"
    find "$stage/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    case "$leg" in
        windows-*)
            archive=$name.zip
            # -X leaves out owner and extra time fields; -D leaves out directory entries.
            (cd "$stage" && find "$name" -type f | sort | zip -X -D -q -9 "$out/$archive" -@)
            ;;
        *)
            archive=$name.tar.gz
            tar -C "$stage" --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" \
                --owner=0 --group=0 --numeric-owner --mode='u=rwX,go=rX' -cf - "$name" |
                gzip -9 -n >"$out/$archive"
            ;;
    esac
    echo "dist: $out/$archive ($(stat -c %s "$out/$archive") bytes)"
done

(cd "$out" && sha256sum riza_ra-*.tar.gz riza_ra-*.zip >SHA256SUMS)
echo "dist: $out/SHA256SUMS"
