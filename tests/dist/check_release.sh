#!/usr/bin/env bash
# tests/dist/check_release.sh BUILD archive PLATFORM: unpacks the release archive of PLATFORM
# in BUILD/dist (tools/dist.sh) and checks it as a user would receive it:
#   - it holds exactly the stripped library, its debug file, the jar, README.md, CHANGELOG.md,
#     docs/methods.md and the Maven example, and SHA256SUMS names it with its checksum;
#   - the library exports exactly the natives and imports exactly the services' operations and
#     the C library's functions (the export checks, run on the unpacked file);
#   - the library carries the version of the build (version resource, .comment string), and the
#     changelog starts with it; on Linux its stack is not executable (GNU_STACK RW);
#   - the library has no symbols or debug info left, and its debug file is the one it names: the
#     CRC in .gnu_debuglink matches (and on Linux the build IDs agree);
#   - the jar holds the four classes and the load check, compiled for Java 8, names the version
#     and runs the check; the check reads the unpacked library (and, on Linux, finds it will load
#     beside the stand-ins);
#   - on Linux, the demo runs against the unpacked library and jar on that leg's JVM.
# tests/dist/check_release.sh BUILD kit PLATFORM: unpacks the kit of stand-ins and demo of
# PLATFORM, riza_ra-<version>-standins-<platform>.tar.gz, which SHA256SUMS must name: it holds
# exactly the four stand-in libraries, the very files of the leg build its tests ran on, each an
# ELF of the platform's machine, README.md, the demo's sources and sample category files as the
# tree has them, and the executable demo/run.sh.
# tests/dist/check_release.sh BUILD documents PLATFORM...: README.md, CHANGELOG.md and
# docs/methods.md of every archive name no file that no archive holds (the library's directory
# differs by platform): every code span or link that is a relative path.
# tests/dist/check_release.sh BUILD maven_layout PLATFORM...: checks the Maven repository that
# tools/dist.sh writes in BUILD/dist/maven: com/quorvel/riza_ra/<version>/ holds exactly the jar,
# the POM, the -sources and -javadoc jars and the archive of each PLATFORM (and its kit of
# stand-ins on Linux), the very one of BUILD/dist, beside maven-metadata.xml, each with .md5,
# .sha1 and .sha256 files that hold its digests; the POM names com.quorvel:riza_ra:<version>, no
# dependency, and in its description each PLATFORM's classifier; the sources jar holds the
# source of each class of the jar and nothing else (but package-info), the Javadoc jar the page
# of each class.
# tests/dist/check_release.sh BUILD maven_consumer: builds the Maven example that the linux-x86_64
# archive ships (examples/maven) as its README says, with the mvn of the machine: the archive
# unpacked in a directory that holds the repository as maven/, as the release does, and there
# `mvn -o process-classes` with a home of its own (user.home; an empty local repository). Maven
# resolves the jar, the archive and the kit of stand-ins from the release's repository (failing
# on a wrong checksum), compiles against the jar, unpacks both and runs a call through the
# library on the stand-ins. Without mvn it exits 77 (skipped), with CI=true it fails.
# Each fault is printed as it is found; the exit status is 1 when there was any.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
usage="usage: check_release.sh BUILD archive|kit PLATFORM | BUILD documents|maven_layout PLATFORM... | BUILD maven_consumer"
build=$(cd "${1:?$usage}" && pwd)
mode=${2:?$usage}
shift 2
dist=$build/dist
work=$build/dist-check/$mode${1:+-$1}
rm -rf "$work"
mkdir -p "$work"
export LC_ALL=C

faults=0
fail() {
    echo "FAIL $*"
    faults=$((faults + 1))
}

# The CRC-32 of a file as .gnu_debuglink stores it, read from gzip's trailer (the same CRC).
crc_of() {
    gzip -c "$1" | tail -c 8 | head -c 4 | od -An -tx4 | tr -d ' \n'
}

# A library's .gnu_debuglink holds the debug file's name, padded, then the file's CRC: both must
# be those of the debug file beside it.
check_debug_link() {  # objcopy, library, debug file
    rm -f "$work/debuglink.bin"
    "$1" --dump-section .gnu_debuglink="$work/debuglink.bin" "$2" "$work/debuglink.scratch" ||
        { fail "the library has no .gnu_debuglink"; return; }
    [ "$(tr '\0' '\n' <"$work/debuglink.bin" | head -1)" = "$(basename "$3")" ] ||
        fail "the debug link names another file"
    [ "$(tail -c 4 "$work/debuglink.bin" | od -An -tx4 | tr -d ' \n')" = "$(crc_of "$3")" ] ||
        fail "the debug link's CRC does not match the debug file"
}

configured() {  # build dir, variable of its riza-config.sh
    (. "$1/riza-config.sh" && printf '%s\n' "${!2}")
}

# The jar's classes: the four, and the load check that java -jar runs: a class (and its nested
# ones) for each of its sources, and for each class the build writes (loadcheck/*.java.in).
jar_classes="COM/quorvel/ryl/CatLibObj COM/quorvel/ryl/CategoryNI COM/quorvel/ryl/HBCat COM/quorvel/ryl/HBCatCtx"

check_jar() {  # jar, version
    local jar=$1 version=$2 entries expected class major tops
    entries=$(unzip -Z1 "$jar" | grep -v '/$' | grep -v '^riza/loadcheck/' | LC_ALL=C sort | paste -sd' ')
    expected=$( (printf '%s.class\n' $jar_classes; echo META-INF/MANIFEST.MF) | LC_ALL=C sort | paste -sd' ')
    [ "$entries" = "$expected" ] || fail "the jar holds: $entries"
    tops=$(unzip -Z1 "$jar" | sed -n 's|^riza/loadcheck/\([A-Za-z0-9]*\)\(\$[^/]*\)\{0,1\}\.class$|\1|p' | LC_ALL=C sort -u |
        paste -sd' ')
    expected=$( (cd "$root/loadcheck" && ls riza/loadcheck/*.java *.java.in | sed 's|.*/||; s/\.java\(\.in\)\{0,1\}$//') |
        LC_ALL=C sort -u | paste -sd' ')
    [ "$tops" = "$expected" ] || fail "the jar's load check classes are $tops, its sources $expected"
    [ -z "$(unzip -Z1 "$jar" | grep '^riza/loadcheck/' | grep -v -e '/$' -e '\.class$')" ] ||
        fail "the jar's load check holds a file that is no class"
    for class in $(unzip -Z1 "$jar" | sed -n 's|\.class$||p'); do
        major=$(unzip -p "$jar" "$class.class" | od -An -j6 -N2 -tu1 | awk '{print $1 * 256 + $2}')
        [ "$major" = 52 ] || fail "$class.class has class file version $major, not 52 (Java 8)"
    done
    local manifest line
    manifest=$(unzip -p "$jar" META-INF/MANIFEST.MF | tr -d '\r')
    for line in "Main-Class: riza.loadcheck.LoadCheck" "Automatic-Module-Name: COM.quorvel.ryl" \
                "Implementation-Title: riza_ra" "Implementation-Version: $version"; do
        grep -qxF "$line" <<<"$manifest" || fail "the jar's manifest lacks the line '$line'"
    done
}

# The load check of the unpacked jar, run by a JVM of the leg, reads the unpacked library: its
# first line names the library's machine and version, its status says whether it loads.
check_load_check() {  # java, jar, library, kind, version, expected status, search dirs...
    local java=$1 jar=$2 library=$3 kind=$4 version=$5 status=$6 got
    shift 6
    "$java" -jar "$jar" "$library" "$@" >"$work/loadcheck.log" 2>&1
    got=$?
    [ "$got" = "$status" ] || fail "the load check exits $got, not $status: $(cat "$work/loadcheck.log")"
    [ "$(head -1 "$work/loadcheck.log")" = "riza_ra: $library: $kind, version $version" ] ||
        fail "the load check's first line: $(head -1 "$work/loadcheck.log")"
}

check_docs() {  # unpacked dir, version
    local dir=$1 version=$2 first
    first=$(sed -n 's/^## \([^ ]*\).*/\1/p' "$dir/CHANGELOG.md" | head -1)
    [ "$first" = "$version" ] || fail "CHANGELOG.md starts with version '$first', not $version"
    grep -q '^## Using it from Java' "$dir/README.md" || fail "README.md lacks the section for users"
    if grep -qE '^## (Building|Layout|Benchmarks|Two commands)' "$dir/README.md"; then
        fail "README.md holds sections for the library's developers"
    fi
}

check_elf() {  # unpacked dir, leg build dir, version
    local dir=$1 leg_build=$2 version=$3 library=$1/lib/libriza_ra.so debug=$1/lib/libriza_ra.so.debug
    cmake -DNM=nm -DREADELF=readelf -DLIBRARY="$library" -DHEADERS="$leg_build/java/jni-headers" \
        -P "$root/tests/exports/check_elf_tables.cmake" >"$work/exports.log" 2>&1 ||
        fail "export check: $(cat "$work/exports.log")"
    readelf -p .comment "$library" | grep -q "riza_ra $version\$" || fail "no 'riza_ra $version' in .comment"
    readelf -S -W "$library" | grep -qE '\.debug_|\.symtab' && fail "the library is not stripped"
    # A library that asks for an executable stack makes the JVM warn, and change the stacks of
    # the process's threads: the stack must be RW.
    [ "$(readelf -lW "$library" | awk '$1 == "GNU_STACK" { print $7 }')" = RW ] ||
        fail "the library's GNU_STACK is not RW: $(readelf -lW "$library" | grep GNU_STACK)"
    readelf -S -W "$debug" | grep -q '\.debug_info' || fail "the debug file holds no debug info"
    local id lib_id
    lib_id=$(readelf -n "$library" | sed -n 's/.*Build ID: //p')
    id=$(readelf -n "$debug" | sed -n 's/.*Build ID: //p')
    [ -n "$lib_id" ] && [ "$lib_id" = "$id" ] || fail "build IDs differ: library '$lib_id', debug file '$id'"
    check_debug_link objcopy "$library" "$debug"

    # The demo, on the leg's own JVM, against the unpacked library and jar.
    RIZA_LIBRARY_DIR=$dir/lib RIZA_CLASS_PATH=$(echo "$dir"/java/riza_ra-*.jar) \
        bash "$root/demo/smoke.sh" "$leg_build" "$work/demo-$(basename "$leg_build")" >"$work/demo.log" 2>&1 ||
        fail "the demo on the unpacked release: $(tail -n 20 "$work/demo.log")"
    local kind="ELF 64-bit x86-64"
    [ "$(basename "$leg_build")" = linux-i386 ] && kind="ELF 32-bit i386"
    check_load_check "$(configured "$leg_build" RIZA_JAVA)" "$dir/java/riza_ra-$version.jar" "$library" "$kind" \
        "$version" 0 "$leg_build/standins"
}

check_pe() {  # unpacked dir, leg build dir, version
    local dir=$1 leg_build=$2 version=$3 library=$1/bin/riza_ra.dll debug=$1/bin/riza_ra.dll.debug
    local objdump objcopy machine
    objcopy=$(configured "$leg_build" RIZA_OBJCOPY)
    machine=${leg_build##*/windows-}
    objdump=${objcopy%objcopy}objdump
    # The import check compares with a DLL of the same runtime around an empty function.
    cmake --build "$leg_build" --target riza_runtime_probe >"$work/probe.log" 2>&1 ||
        fail "building the runtime probe: $(tail -n 20 "$work/probe.log")"
    cmake -DOBJDUMP="$objdump" -DLIBRARY="$library" -DSYMBOLS="$debug" \
        -DRUNTIME_PROBE="$leg_build/tests/exports/libriza_runtime_probe.dll" -DHEADERS="$leg_build/java/jni-headers" \
        -DCRT="$(configured "$leg_build" RIZA_WINDOWS_CRT)" -DMACHINE="$machine" \
        -P "$root/tests/exports/check_pe_tables.cmake" >"$work/exports.log" 2>&1 ||
        fail "export check: $(cat "$work/exports.log")"
    # The version resource's strings are UTF-16: each key is followed by its value.
    local strings key value
    strings=$(strings -el "$library")
    grep -qx VS_VERSION_INFO <<<"$strings" || fail "no version resource"
    for key_value in "FileVersion=$version" "ProductVersion=$version" "ProductName=riza_ra" \
                     "OriginalFilename=riza_ra.dll" "FileDescription=Java native methods of COM.quorvel.ryl"; do
        key=${key_value%%=*}
        value=${key_value#*=}
        [ "$(grep -A1 -x "$key" <<<"$strings" | sed -n 2p)" = "$value" ] || fail "version resource: $key is not '$value'"
    done
    "$objdump" -h "$library" | grep -q '\.debug_' && fail "the library still holds debug sections"
    "$objdump" -t "$library" | grep -q '^\[' && fail "the library still holds a symbol table"
    "$objdump" -h "$debug" | grep -q '\.debug_info' || fail "the debug file holds no debug info"
    check_debug_link "$objcopy" "$library" "$debug"
    # Alone, without its services: it will not load.
    local kind="PE 32-bit x86"
    [ "$(basename "$leg_build")" = windows-x86_64 ] && kind="PE 64-bit x86-64"
    check_load_check java "$dir/java/riza_ra-$version.jar" "$library" "$kind" "$version" 1
}

# The file names a shipped document gives: code spans and link targets that are a relative path
# (a "/" in them, no blank; commands and absolute paths are not names of shipped files), link
# targets taken from the document's own directory, "<version>" read as the version.
named_files() {  # unpacked dir, document, version
    local dir=$1 doc=$2 version=$3 name
    { grep -o '`[^`]*`' "$dir/$doc" | tr -d '`' | grep -v '[[:space:]]' | grep '/' |
          grep -v -E '^(/|\$|%|~)|://'
      grep -o '](\([^)]*\))' "$dir/$doc" | sed 's|^](||; s|)$||; s|#.*||' | grep -v -E '://|^$' |
          sed "s|^|$(dirname "$doc")/|"
    } | sed "s|<version>|$version|g" |
        while read -r name; do realpath -m --relative-to="$dir" "$dir/$name"; done
}

# Unpacks the archive of a platform into the work directory, and sets unpacked to its directory.
unpack() {  # platform
    local leg=$1 version name archive
    unpacked=
    version=$(configured "$build/$leg" RIZA_VERSION)
    name=riza_ra-$version-$leg
    case "$leg" in
        windows-*) archive=$name.zip ;;
        *) archive=$name.tar.gz ;;
    esac
    [ -f "$dist/$archive" ] || { fail "$archive is missing"; return 1; }
    mkdir -p "$work/$leg"
    case "$archive" in
        *.zip) unzip -q "$dist/$archive" -d "$work/$leg" ;;
        *) tar -xzf "$dist/$archive" -C "$work/$leg" ;;
    esac
    unpacked=$work/$leg/$name
}

check_archive() {  # platform
    local leg=$1 leg_build=$build/$1 version archive library dir files expected
    version=$(configured "$leg_build" RIZA_VERSION)
    unpack "$leg" || return
    dir=$unpacked
    archive=$(basename "$dir")
    case "$leg" in
        windows-*) archive=$archive.zip library=bin/riza_ra.dll ;;
        *) archive=$archive.tar.gz library=lib/libriza_ra.so ;;
    esac
    (cd "$dist" && grep -F "  $archive" SHA256SUMS | sha256sum -c --quiet -) >/dev/null 2>&1 ||
        fail "SHA256SUMS does not hold $archive's checksum"
    files=$(cd "$dir" && find . -type f | sed 's|^\./||' | sort | paste -sd' ')
    expected=$( (printf '%s\n' CHANGELOG.md README.md docs/methods.md "java/riza_ra-$version.jar" \
                     "$library" "$library.debug"
                 cd "$root" && find examples -type f) | sort | paste -sd' ')
    [ "$files" = "$expected" ] || fail "$archive holds: $files"
    check_jar "$dir/java/riza_ra-$version.jar" "$version"
    check_docs "$dir" "$version"
    case "$leg" in
        windows-*) check_pe "$dir" "$leg_build" "$version" ;;
        *) check_elf "$dir" "$leg_build" "$version" ;;
    esac
}

# A name that a document of any archive or kit gives must be a file or directory of one of them or of a
# kit, inside it or under its top directory.
check_documents() {  # platform...
    local leg dir dirs=() kits=() held version doc name kit
    for leg in "$@"; do
        unpack "$leg" && dirs+=("$unpacked")
        kit=$dist/$(basename "$unpacked" | sed 's/^riza_ra-\([^-]*\)-/riza_ra-\1-standins-/').tar.gz
        if [ -f "$kit" ]; then
            tar -xzf "$kit" -C "$work/$leg"
            kits+=("$work/$leg/$(basename "$kit" .tar.gz)")
        fi
    done
    held=$(for dir in "${dirs[@]}" "${kits[@]}"; do
               (cd "$dir" && find . -mindepth 1 | sed 's|^\./||' | sed "p; s|^|$(basename "$dir")/|")
           done | sort -u)
    for dir in "${dirs[@]}" "${kits[@]}"; do
        version=$(basename "$dir" | sed 's/^riza_ra-\([^-]*\)-.*/\1/')
        for doc in README.md CHANGELOG.md docs/methods.md; do
            [ -f "$dir/$doc" ] || continue
            for name in $(named_files "$dir" "$doc" "$version" | sort -u); do
                grep -qxF -- "$name" <<<"$held" || fail "$(basename "$dir")/$doc names $name, which no archive holds"
            done
        done
    done
}

check_kit() {  # platform
    local leg=$1 leg_build=$build/$1 version name dir files expected library kind
    version=$(configured "$leg_build" RIZA_VERSION)
    name=riza_ra-$version-standins-$leg
    [ -f "$dist/$name.tar.gz" ] || { fail "$name.tar.gz is missing"; return; }
    (cd "$dist" && grep -F "  $name.tar.gz" SHA256SUMS | sha256sum -c --quiet -) >/dev/null 2>&1 ||
        fail "SHA256SUMS does not hold $name.tar.gz's checksum"
    tar -xzf "$dist/$name.tar.gz" -C "$work"
    dir=$work/$name
    files=$(cd "$dir" && find . -type f | sed 's|^\./||' | sort | paste -sd' ')
    expected=$( (printf '%s\n' README.md demo/run.sh lib/libkxCat.so lib/libhbpiServices.so lib/libhbpi.so \
                     lib/libhbpimodel.so
                 cd "$root/demo" && find src categories -type f | sed 's|^|demo/|') | sort | paste -sd' ')
    [ "$files" = "$expected" ] || fail "$name.tar.gz holds: $files"
    for file in $(cd "$root/demo" && find src categories -type f); do
        cmp -s "$root/demo/$file" "$dir/demo/$file" || fail "demo/$file differs from the tree's"
    done
    [ -x "$dir/demo/run.sh" ] || fail "demo/run.sh is not executable"
    kind="ELF64 Advanced Micro Devices X86-64"
    [ "$leg" = linux-i386 ] && kind="ELF32 Intel 80386"
    for library in "$dir"/lib/*.so; do
        cmp -s "$library" "$leg_build/standins/$(basename "$library")" ||
            fail "lib/$(basename "$library") is not the file the leg's tests ran on"
        [ "$(readelf -h "$library" | sed -n 's/^ *\(Class\|Machine\): *//p' | paste -sd' ')" = "$kind" ] ||
            fail "lib/$(basename "$library") is not $kind"
    done
}

check_sums() {  # file
    local sum
    for sum in md5 sha1 sha256; do
        [ "$(cat "$1.$sum" 2>/dev/null)" = "$("${sum}sum" "$1" | cut -d' ' -f1)" ] ||
            fail "$(basename "$1").$sum does not hold its $sum"
    done
}

check_layout() {  # platform...
    local version repo=$dist/maven dir
    version=$(configured "$build/linux-x86_64" RIZA_VERSION)
    dir=$repo/com/quorvel/riza_ra/$version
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
    local leg_build=$build/linux-x86_64 version repo=$dist/maven log line artifact report
    version=$(configured "$leg_build" RIZA_VERSION)
    report=$(configured "$leg_build" RIZA_JNI_CHECK_REPORT)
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
        grep -n -E -e "$report" "$log" && fail "the JNI checks reported the lines above"
    else
        fail "mvn failed (log: $log): $(grep -m 5 "^\[ERROR\]" "$log")"
    fi
}

case "$mode" in
    archive) check_archive "$1" ;;
    kit) check_kit "$1" ;;
    documents) check_documents "$@" ;;
    maven_layout) check_layout "$@" ;;
    maven_consumer) check_consumer ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
[ "$faults" -eq 0 ]
