#!/usr/bin/env bash
# tests/dist/check_archives.sh BUILD: unpacks each release archive in BUILD/dist (tools/dist.sh)
# and checks it as a user would receive it:
#   - it holds exactly the stripped library, its debug file, the jar, README.md, CHANGELOG.md
#     and docs/methods.md, and SHA256SUMS names it with its checksum;
#   - the library exports exactly the natives and imports exactly the services' operations and
#     the C library's functions (the export checks, run on the unpacked file);
#   - the library carries the version of the build (version resource, .comment string), and the
#     changelog starts with it;
#   - the library has no symbols or debug info left, and its debug file is the one it names: the
#     CRC in .gnu_debuglink matches (and on Linux the build IDs agree);
#   - the jar holds the four classes and the load check, compiled for Java 8, names the version
#     and runs the check; the check reads the unpacked library (and, on the Linux legs, finds it
#     will load beside the stand-ins);
#   - README.md, CHANGELOG.md and docs/methods.md name no file that no archive holds (the
#     library's directory differs by platform): every code span or link that is a relative path;
#   - on the two Linux legs, the demo runs against the unpacked library and jar on that leg's JVM;
# and then checks the Maven repository beside the archives and builds a consumer from it
# (maven_consumer.sh). Prints one line per archive and per Maven check and, last,
# "N passed, M failed" over them all.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: check_archives.sh BUILD}" && pwd)
dist=$build/dist
work=$build/dist-check
rm -rf "$work"
mkdir -p "$work"
export LC_ALL=C

. "$root/tests/dist/verdicts.sh"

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
# ones) for each of its sources, and Operations, which the build writes.
jar_classes="COM/quorvel/ryl/CatLibObj COM/quorvel/ryl/CategoryNI COM/quorvel/ryl/HBCat COM/quorvel/ryl/HBCatCtx"

check_jar() {  # jar, version
    local jar=$1 version=$2 entries expected class major tops
    entries=$(unzip -Z1 "$jar" | grep -v '/$' | grep -v '^riza/loadcheck/' | LC_ALL=C sort | paste -sd' ')
    expected=$( (printf '%s.class\n' $jar_classes; echo META-INF/MANIFEST.MF) | LC_ALL=C sort | paste -sd' ')
    [ "$entries" = "$expected" ] || fail "the jar holds: $entries"
    tops=$(unzip -Z1 "$jar" | sed -n 's|^riza/loadcheck/\([A-Za-z0-9]*\)\(\$[^/]*\)\{0,1\}\.class$|\1|p' | LC_ALL=C sort -u |
        paste -sd' ')
    expected=$( (cd "$root/loadcheck/riza/loadcheck" && ls *.java | sed 's/\.java$//'; echo Operations) | LC_ALL=C sort -u |
        paste -sd' ')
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

shipped_docs=(README.md CHANGELOG.md docs/methods.md)
shipped=()
for leg in linux-x86_64 linux-i386 windows-x86 windows-x86_64; do
    leg_build=$build/$leg
    version=$(configured "$leg_build" RIZA_VERSION)
    name=riza_ra-$version-$leg
    before=$failures
    case "$leg" in
        windows-*) archive=$name.zip library=bin/riza_ra.dll ;;
        *) archive=$name.tar.gz library=lib/libriza_ra.so ;;
    esac
    if [ ! -f "$dist/$archive" ]; then
        fail "$archive is missing"
        verdict "$archive" "$before"
        continue
    fi
    (cd "$dist" && grep -F "  $archive" SHA256SUMS | sha256sum -c --quiet -) >/dev/null 2>&1 ||
        fail "SHA256SUMS does not hold $archive's checksum"
    mkdir -p "$work/$leg"
    case "$archive" in
        *.zip) unzip -q "$dist/$archive" -d "$work/$leg" ;;
        *) tar -xzf "$dist/$archive" -C "$work/$leg" ;;
    esac
    dir=$work/$leg/$name
    files=$(cd "$dir" && find . -type f | sed 's|^\./||' | sort | paste -sd' ')
    expected=$(printf '%s\n' CHANGELOG.md README.md docs/methods.md "java/riza_ra-$version.jar" \
                   "$library" "$library.debug" | sort | paste -sd' ')
    [ "$files" = "$expected" ] || fail "$archive holds: $files"
    shipped+=("$dir")
    check_jar "$dir/java/riza_ra-$version.jar" "$version"
    check_docs "$dir" "$version"
    case "$leg" in
        windows-*) check_pe "$dir" "$leg_build" "$version" ;;
        *) check_elf "$dir" "$leg_build" "$version" ;;
    esac
    verdict "$archive" "$before"
done
# One verdict over the documents of every archive: a name must be a file or directory of one.
before=$failures
held=$(for dir in "${shipped[@]}"; do (cd "$dir" && find . -mindepth 1 | sed 's|^\./||'); done | sort -u)
for dir in "${shipped[@]}"; do
    version=$(basename "$dir" | sed 's/^riza_ra-\([^-]*\)-.*/\1/')
    for doc in "${shipped_docs[@]}"; do
        [ -f "$dir/$doc" ] || continue
        for name in $(named_files "$dir" "$doc" "$version" | sort -u); do
            grep -qxF -- "$name" <<<"$held" || fail "$(basename "$dir")/$doc names $name, which no archive holds"
        done
    done
done
[ "${#shipped[@]}" -eq 0 ] || verdict "the shipped documents name only shipped files" "$before"

maven=$(bash "$root/tests/dist/maven_consumer.sh" "$build")
maven_status=$?
sed '$d' <<<"$maven"
read -r maven_passed maven_failed < <(tail -n 1 <<<"$maven" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p')
echo "$((passed + ${maven_passed:-0})) passed, $((failed + ${maven_failed:-1})) failed"
[ "$failures" -eq 0 ] && [ "$maven_status" -eq 0 ]
