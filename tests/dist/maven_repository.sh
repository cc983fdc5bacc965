#!/usr/bin/env bash
# tests/dist/maven_repository.sh BUILD layout PLATFORM...: checks the Maven repository that
# tools/dist.sh writes in BUILD/dist/maven: com/quorvel/riza_ra/<version>/ holds exactly the jar,
# the POM, the -sources and -javadoc jars and the archive of each PLATFORM (and its kit of
# stand-ins on Linux), the very one of BUILD/dist, beside maven-metadata.xml, each with .md5,
# .sha1 and .sha256 files that hold its digests; the POM names com.quorvel:riza_ra:<version>, no
# dependency, and in its description each PLATFORM's classifier; the sources jar holds the
# source of each class of the jar and nothing else (but package-info), the Javadoc jar the page
# of each class.
# tests/dist/maven_repository.sh BUILD consumer: builds the Maven example that the linux-x86_64
# archive ships (examples/maven) as its README says, with the mvn of the machine: the archive
# unpacked in a directory that holds the repository as maven/, as the release does, and there
# `mvn -o process-classes` with a home of its own (user.home; an empty local repository). Maven resolves the
# jar, the archive and the kit of stand-ins from the release's repository (failing on a wrong
# checksum), compiles against the jar, unpacks both and runs a call through the library on the
# stand-ins. Without mvn it exits 77 (skipped), with CI=true it fails.
# Each fault is printed as it is found; the exit status is 1 when there was any.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
usage="usage: maven_repository.sh BUILD layout PLATFORM... | BUILD consumer"
build=$(cd "${1:?$usage}" && pwd)
mode=${2:?$usage}
shift 2
leg_build=$build/linux-x86_64
. "$leg_build/riza-config.sh" || exit 1
version=$RIZA_VERSION
repo=$build/dist/maven
dir=$repo/com/quorvel/riza_ra/$version
work=$build/dist-check/maven-$mode
rm -rf "$work"
mkdir -p "$work"
export LC_ALL=C

faults=0
fail() {
    echo "FAIL $*"
    faults=$((faults + 1))
}

check_sums() {  # file
    local sum
    for sum in md5 sha1 sha256; do
        [ "$(cat "$1.$sum" 2>/dev/null)" = "$("${sum}sum" "$1" | cut -d' ' -f1)" ] ||
            fail "$(basename "$1").$sum does not hold its $sum"
    done
}

check_layout() {
    local artifacts platform archive expected files artifact pom coordinates description sources classes pages page
    artifacts=("riza_ra-$version.jar" "riza_ra-$version.pom" "riza_ra-$version-sources.jar" "riza_ra-$version-javadoc.jar")
    for platform in "$@"; do
        case "$platform" in
            windows-*) artifacts+=("riza_ra-$version-$platform.zip") ;;
            *) artifacts+=("riza_ra-$version-$platform.tar.gz" "riza_ra-$version-standins-$platform.tar.gz") ;;
        esac
    done
    expected=$(for artifact in "${artifacts[@]}"; do printf '%s\n' "$artifact" "$artifact".md5 "$artifact".sha1 "$artifact".sha256; done | sort | paste -sd' ')
    files=$(cd "$dir" 2>/dev/null && find . -type f | sed 's|^\./||' | sort | paste -sd' ')
    [ "$files" = "$expected" ] || fail "$dir holds: $files"
    for artifact in "${artifacts[@]}"; do
        check_sums "$dir/$artifact"
    done
    for archive in "${artifacts[@]:4}"; do
        cmp -s "$dir/$archive" "$build/dist/$archive" || fail "$archive differs from the archive of the release"
    done
    check_sums "$repo/com/quorvel/riza_ra/maven-metadata.xml"
    grep -q "<release>$version</release>" "$repo/com/quorvel/riza_ra/maven-metadata.xml" ||
        fail "maven-metadata.xml does not name release $version"
    pom=$dir/riza_ra-$version.pom
    coordinates=$(sed -n 's%^  <\(groupId\|artifactId\|version\|packaging\)>\(.*\)</.*%\2%p' "$pom" | paste -sd:)
    [ "$coordinates" = "com.quorvel:riza_ra:$version:jar" ] || fail "the POM names $coordinates"
    grep -q '<dependencies>' "$pom" && fail "the POM names dependencies"
    description=$(sed -n '/<description>/,/<\/description>/p' "$pom" | tr -s ' \n' ' ')
    for platform in "$@"; do
        grep -qE "[ ,]$platform[ ,]" <<<"$description" || fail "the POM's description does not name $platform"
        case "$platform" in
            windows-*) ;;
            *) grep -qE "[ ,]standins-$platform[ ,]" <<<"$description" ||
                   fail "the POM's description does not name standins-$platform" ;;
        esac
    done
    # Every class of the jar has its source in the sources jar (a nested class, its outer class's),
    # and every source there a class in the jar (package-info holds the package's documentation).
    sources=$(unzip -Z1 "$dir/riza_ra-$version-sources.jar" | grep -v -e '/$' -e '/package-info\.java$' | sort)
    classes=$(unzip -Z1 "$dir/riza_ra-$version.jar" | sed -n 's/^\([^$]*\)\(\$.*\)\{0,1\}\.class$/\1.java/p' | sort -u)
    [ "$sources" = "$classes" ] ||
        fail "the sources jar's files and the jar's classes differ:" \
             "$(diff <(echo "$sources") <(echo "$classes") | grep '^[<>]' | paste -sd' ')"
    pages=$(unzip -Z1 "$dir/riza_ra-$version-javadoc.jar")
    for page in index.html COM/quorvel/ryl/package-summary.html COM/quorvel/ryl/CategoryNI.html \
                COM/quorvel/ryl/CatLibObj.html COM/quorvel/ryl/HBCatCtx.html COM/quorvel/ryl/HBCat.html; do
        grep -qx "$page" <<<"$pages" || fail "the Javadoc jar lacks $page"
    done
}

check_consumer() {
    local log line artifact
    if ! command -v mvn >/dev/null; then
        if [ "${CI:-}" = true ]; then
            fail "no mvn (Debian package maven); CI runs every check"
            return
        fi
        echo "no mvn (Debian package maven): the consumer is not built"
        exit 77
    fi
    local user=$work/user
    local example=$user/riza_ra-$version-linux-x86_64/examples/maven
    mkdir -p "$user"
    tar -xzf "$build/dist/riza_ra-$version-linux-x86_64.tar.gz" -C "$user"
    ln -s "$repo" "$user/maven"
    log=$work/mvn.log
    # Maven takes its home, and the local repository in it, from user.home.
    if (cd "$example" && MAVEN_OPTS="-Duser.home=$user" mvn -o process-classes) >"$log" 2>&1; then
        for line in 'parameter: namespace' 'started: true' 'read-only categories: 0'; do
            grep -qx -- "$line" "$log" || fail "the example did not print '$line'"
        done
        for artifact in "riza_ra-$version.jar" "riza_ra-$version-linux-x86_64.tar.gz" \
                        "riza_ra-$version-standins-linux-x86_64.tar.gz"; do
            grep -qx "$artifact>riza_ra=" "$user/.m2/repository/com/quorvel/riza_ra/$version/_remote.repositories" ||
                fail "$artifact was not resolved from the release's repository"
        done
        grep -n -E -e "$RIZA_JNI_CHECK_REPORT" "$log" && fail "the JNI checks reported the lines above"
    else
        fail "mvn failed (log: $log): $(grep -m 5 "^\[ERROR\]" "$log")"
    fi
}

case "$mode" in
    layout) check_layout "$@" ;;
    consumer) check_consumer ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
[ "$faults" -eq 0 ]
