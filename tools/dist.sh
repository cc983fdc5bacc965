#!/usr/bin/env bash
# make dist: the release archives, one per platform, and their SHA256SUMS, in BUILD/dist:
#   riza_ra-<version>-linux-x86_64.tar.gz, riza_ra-<version>-linux-i386.tar.gz,
#   riza_ra-<version>-windows-x86.zip, riza_ra-<version>-windows-x86_64.zip
# and beside them a Maven repository, BUILD/dist/maven, of com.quorvel:riza_ra:<version>:
#   the jar and its POM, the -sources and -javadoc jars, and each platform's archive as the
#   artifact of its classifier (riza_ra-<version>-<platform>.tar.gz or .zip), each file with its
#   .md5, .sha1 and .sha256, and maven-metadata.xml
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
    version=$(. "$dir/riza-config.sh" && echo "$RIZA_VERSION")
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

# The Java artifacts are the same from every leg: they come from the first.
release=$build/${legs[0]}/release
repo=$out/maven
versions=$repo/com/quorvel/riza_ra
rm -rf "$repo"
mkdir -p "$versions/$version"
cp "$release/riza_ra-$version.jar" "$release/riza_ra-$version.pom" "$release/riza_ra-$version-sources.jar" \
   "$release/riza_ra-$version-javadoc.jar" "$out"/riza_ra-"$version"-*.tar.gz "$out"/riza_ra-"$version"-*.zip \
   "$versions/$version/"
cat >"$versions/maven-metadata.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<metadata>
  <groupId>com.quorvel</groupId>
  <artifactId>riza_ra</artifactId>
  <versioning>
    <latest>$version</latest>
    <release>$version</release>
    <versions>
      <version>$version</version>
    </versions>
    <lastUpdated>$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y%m%d%H%M%S)</lastUpdated>
  </versioning>
</metadata>
EOF
# Maven's checksum files hold the bare digest.
find "$repo" -type f | sort | while read -r file; do
    for sum in md5 sha1 sha256; do
        "${sum}sum" "$file" | cut -d' ' -f1 | tr -d '\n' >"$file.$sum"
    done
done
find "$repo" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
echo "dist: $repo"

# SHA256SUMS names the archives and the repository's artifacts (their checksum files follow).
(cd "$out" && sha256sum riza_ra-*.tar.gz riza_ra-*.zip &&
     find maven -type f ! -name '*.md5' ! -name '*.sha1' ! -name '*.sha256' | sort | xargs sha256sum) >"$out/SHA256SUMS"
echo "dist: $out/SHA256SUMS"
