#!/usr/bin/env bash
# tests/dist/maven_consumer.sh BUILD: checks the Maven repository that tools/dist.sh writes in
# BUILD/dist/maven, then builds a consumer project (tests/dist/maven-consumer/) against it with
# the mvn of the machine, offline, and runs it:
#   - the layout: com/quorvel/riza_ra/<version>/ holds exactly the jar, the POM, the -sources
#     and -javadoc jars and one archive per platform of BUILD/dist, beside maven-metadata.xml,
#     each with .md5, .sha1 and .sha256 files that hold its digests; the POM names
#     com.quorvel:riza_ra:<version> and no dependency; the sources jar holds the sources of
#     every class of the jar (the load check too), the Javadoc jar the page of each class;
#   - the consumer: Maven resolves the jar and the linux-x86_64 archive from that repository
#     into an empty local repository (failing on a wrong checksum), compiles against the jar,
#     unpacks the archive and runs a call through it on the stand-ins of BUILD/linux-x86_64.
# Offline Maven takes nothing but file: repositories (aether.offline.protocols), and its plugins
# from Debian's packaged repository, /usr/share/maven-repo.
# Prints one line per check and, last, "N passed, M failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: maven_consumer.sh BUILD}" && pwd)
leg_build=$build/linux-x86_64
. "$leg_build/riza-config.sh" || exit 1
version=$RIZA_VERSION
repo=$build/dist/maven
dir=$repo/com/quorvel/riza_ra/$version
work=$build/dist-maven
rm -rf "$work"
mkdir -p "$work"
export LC_ALL=C

. "$root/tests/dist/verdicts.sh"

check_sums() {  # file
    local sum
    for sum in md5 sha1 sha256; do
        [ "$(cat "$1.$sum" 2>/dev/null)" = "$("${sum}sum" "$1" | cut -d' ' -f1)" ] ||
            fail "$(basename "$1").$sum does not hold its $sum"
    done
}

before=$failures
artifacts=("riza_ra-$version.jar" "riza_ra-$version.pom" "riza_ra-$version-sources.jar" "riza_ra-$version-javadoc.jar")
for archive in "$build"/dist/riza_ra-"$version"-*.tar.gz "$build"/dist/riza_ra-"$version"-*.zip; do
    [ -f "$archive" ] && artifacts+=("$(basename "$archive")")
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
sources=$(unzip -Z1 "$dir/riza_ra-$version-sources.jar" | grep -v '/$' | paste -sd' ')
# The sources of every class of the jar: the four classes and the load check (Operations.java is
# written by the build).
[ "$sources" = "$( (cd "$root/java" && ls COM/quorvel/ryl/*.java; cd "$root/loadcheck" && ls riza/loadcheck/*.java;
                   echo riza/loadcheck/Operations.java) | LC_ALL=C sort | paste -sd' ')" ] ||
    fail "the sources jar holds: $sources"
pages=$(unzip -Z1 "$dir/riza_ra-$version-javadoc.jar")
for page in index.html COM/quorvel/ryl/package-summary.html COM/quorvel/ryl/CategoryNI.html \
            COM/quorvel/ryl/CatLibObj.html COM/quorvel/ryl/HBCatCtx.html COM/quorvel/ryl/HBCat.html; do
    grep -qx "$page" <<<"$pages" || fail "the Javadoc jar lacks $page"
done
verdict "repository layout, $dir" "$before"

before=$failures
if ! command -v mvn >/dev/null; then
    if [ "${CI:-}" = true ]; then
        fail "no mvn (Debian: maven)"
        verdict "Maven consumer" "$before"
    else
        echo "skip Maven consumer: no mvn (Debian: maven)"
    fi
else
    cp -r "$root/tests/dist/maven-consumer" "$work/consumer"
    log=$work/mvn.log
    if (cd "$work/consumer" &&
        LD_LIBRARY_PATH=$leg_build/standins ZNT_JAVA_APP_ARG_ZERO=java \
            mvn -o -B -Daether.offline.protocols=file -Dmaven.repo.local="$work/local-repository" \
                -Driza.repository="file://$repo" -Driza.version="$version" \
                -Driza.jniCheckOption="$RIZA_JNI_CHECK_OPTION" process-classes) >"$log" 2>&1; then
        for line in 'parameter: namespace' 'started: true' 'read-only categories: 0'; do
            grep -qx -- "$line" "$log" || fail "the consumer did not print '$line'"
        done
        for artifact in "riza_ra-$version.jar" "riza_ra-$version-linux-x86_64.tar.gz"; do
            grep -qx "$artifact>riza_ra=" "$work/local-repository/com/quorvel/riza_ra/$version/_remote.repositories" ||
                fail "$artifact was not resolved from the repository of make dist"
        done
        grep -n -E -e "$RIZA_JNI_CHECK_REPORT" "$log" && fail "the JNI checks reported the lines above"
    else
        fail "mvn failed: $(grep -m 5 "^\[ERROR\]" "$log")"
    fi
    verdict "Maven consumer, offline, on Debian's plugins (log: $log)" "$before"
fi
echo "$passed passed, $failed failed"
[ "$failures" -eq 0 ]
