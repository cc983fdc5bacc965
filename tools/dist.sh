#!/usr/bin/env bash
# tools/dist.sh BUILD PLATFORM...: the release in BUILD/dist, run by the build of the dist preset
# (make dist), which names the shipped platforms (cmake/Platforms.cmake):
#   riza_ra-<version>-<platform>.tar.gz (.zip for windows-*), one per platform, packed from the
#   leg build of the same name, BUILD/<platform>, the very build its tests ran on;
#   riza_ra-<version>-standins-<platform>.tar.gz for each Linux platform, the kit of stand-ins
#   and demo from the same build (cmake/Kit.cmake);
#   a Maven repository, BUILD/dist/maven, of com.quorvel:riza_ra:<version>: the jar and its POM,
#   the -sources and -javadoc jars, and each archive as the artifact of its classifier
#   (<platform>, standins-<platform>), each file with its .md5, .sha1 and .sha256, and
#   maven-metadata.xml;
#   SHA256SUMS over the archives and the repository's artifacts.
#
# A platform is packed only from a build whose tests passed on the tree as it is now: the stamp
# its leg's test run leaves (tools/legs.sh, BUILD/<platform>/tested.stamp) must name the checked
# out commit and tree and say they passed; otherwise that leg's tests run first. And the tree must
# be clean, so that the release is a commit. RIZA_DIST_UNCOMMITTED=1 lets uncommitted changes
# through (make test does: its legs tested that very tree); RIZA_DIST_UNTESTED=1 packs without
# any stamp (the reproducible check, whose clean clones it compares with the tested archives).
#
# The archives have the same bytes for the same commit, whatever the checkout's directory and the
# time of day: entries in name order, with the last commit's time (or SOURCE_DATE_EPOCH), owner 0
# and fixed modes. Configure and build output goes to BUILD/<platform>/dist.log.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/dist.sh BUILD PLATFORM...}
shift
platforms=("$@")
[ ${#platforms[@]} -gt 0 ] || { echo "usage: tools/dist.sh BUILD PLATFORM..." >&2; exit 2; }
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${JOBS:-$(nproc)}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532802)}
export LC_ALL=C TZ=UTC
# The legs are builds of their own, run with JOBS, not under the jobserver of the build that runs
# this script.
unset MAKEFLAGS MFLAGS MAKELEVEL

if [ "${RIZA_DIST_UNTESTED:-}" != 1 ]; then
    state=$(bash tools/tree-state.sh)
    if ! grep -qx clean=yes <<<"$state" && [ "${RIZA_DIST_UNCOMMITTED:-}" != 1 ]; then
        git status --short | head -n 20
        echo "dist: the tree has uncommitted changes (above); a release is packed from a commit: commit, then make dist" >&2
        exit 1
    fi
    tested() {  # leg: its stamp names this very tree, and its tests passed
        [ -f "$build/$1/tested.stamp" ] &&
            [ "$(grep -v '^result=' "$build/$1/tested.stamp")" = "$state" ] &&
            grep -qx result=passed "$build/$1/tested.stamp"
    }
    for leg in "${platforms[@]}"; do
        tested "$leg" && continue
        echo "dist: $leg has no passing test run on this tree: running its tests (BUILD=$build bash tools/legs.sh $leg)"
        BUILD=$build bash tools/legs.sh "$leg" || true
        tested "$leg" || {
            echo "dist: the tests of $leg did not pass; nothing is packed (log: $build/$leg/leg.log)" >&2
            exit 1
        }
    done
fi

out=$build/dist
stage=$build/dist-stage
# Only what this script writes is removed: BUILD/dist is also the dist preset's build.
rm -rf "$stage" "$out"/riza_ra-* "$out/SHA256SUMS"
mkdir -p "$out" "$stage"

# Packs the staged directory <name> as <name>.zip or <name>.tar.gz in BUILD/dist.
pack() {  # name, zip|tar.gz
    local name=$1 archive=$1.$2
    find "$stage/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    if [ "$2" = zip ]; then
        # -X leaves out owner and extra time fields; -D leaves out directory entries.
        (cd "$stage" && find "$name" -type f | sort | zip -X -D -q -9 "$out/$archive" -@)
    else
        tar -C "$stage" --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" \
            --owner=0 --group=0 --numeric-owner --mode='u=rwX,go=rX' -cf - "$name" |
            gzip -9 -n >"$out/$archive"
    fi
    echo "dist: $out/$archive ($(stat -c %s "$out/$archive") bytes)"
}

for leg in "${platforms[@]}"; do
    dir=$build/$leg
    mkdir -p "$dir"
    log=$dir/dist.log
    targets=(riza_release)
    case "$leg" in windows-*) ;; *) targets+=(riza_kit) ;; esac
    if ! { cmake --preset "$leg" -B "$dir" &&
           cmake --build "$dir" -j "$jobs" --target "${targets[@]}"; } >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "dist: building $leg failed (log: $log)" >&2
        exit 1
    fi
    version=$(. "$dir/riza-config.sh" && echo "$RIZA_VERSION")
    name=riza_ra-$version-$leg
    cmake --install "$dir" --prefix "$stage/$name" --component riza_ra >>"$log"
    case "$leg" in
        windows-*) pack "$name" zip ;;
        *)
            pack "$name" tar.gz
            kit=riza_ra-$version-standins-$leg
            cmake --install "$dir" --prefix "$stage/$kit" --component standins >>"$log"
            pack "$kit" tar.gz
            ;;
    esac
done

# The Java artifacts are the same from every leg: they come from the first.
release=$build/${platforms[0]}/release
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
