#!/bin/sh
# make-fixtures.sh OUT IMPORTS VERSION RUNTIMES_X86 RUNTIMES_X86_64: builds the libraries the load
# check is tried on, into OUT; the RUNTIMES are each machine's C runtimes, blank-separated.
#
# Each service is a stub exporting the operations of IMPORTS/<service>.def (one left out where
# the fixture says so); the PE stubs also take malloc and free from the C runtime the fixture
# names, or from none ("static": a private heap from kernel32, as a statically linked runtime
# has). riza_ra fixtures import every operation; the ELF ones stand in for a build of the other
# machine, the PE ones for the DLL. Every directory is one case of LoadCheckTest.
set -eu
out=$1 imports=$2 version=$3 runtimes_x86=$4 runtimes_x86_64=$5
rm -rf "$out"
mkdir -p "$out/src"
src=$out/src

operations() {  # service
    sed -n 's/^[ \t]\{1,\}\([A-Za-z_][A-Za-z0-9_]*\)[ \t]*$/\1/p' "$imports/$1.def"
}

# service.c: the operations of a service but one, and for PE an entry point and an allocation.
write_service() {  # file, service, left-out operation or -, heap: elf | crt | static
    {
        echo '#include <stddef.h>'
        case "$4" in
            crt) echo 'void *malloc(size_t); void free(void *);'
                 echo 'void *riza_fixture_allocate(size_t n) { return malloc(n); }'
                 echo 'void riza_fixture_free(void *p) { free(p); }' ;;
            static) echo '__declspec(dllimport) void *__stdcall GetProcessHeap(void);'
                    echo '__declspec(dllimport) void *__stdcall HeapAlloc(void *, unsigned long, size_t);'
                    echo 'void *riza_fixture_allocate(size_t n) { return HeapAlloc(GetProcessHeap(), 0, n); }' ;;
        esac
        if [ "$4" != elf ]; then
            echo 'int __stdcall DllMainCRTStartup(void *h, unsigned r, void *p) { (void)h; (void)r; (void)p; return 1; }'
        fi
        for op in $(operations "$2"); do
            [ "$op" = "$3" ] || echo "int $op(void) { return 0; }"
        done
    } >"$1"
}

# riza_ra.c: imports every operation of the three services, and frees with its C runtime.
{
    echo '#include <stddef.h>'
    echo "asm(\".ident \\\"riza_ra $version\\\"\");"
    for service in kxCat hbpiServices hbpi; do
        for op in $(operations $service); do echo "int $op(void);"; done
    done
    echo 'int (*const riza_fixture_operations[])(void) = {'
    for service in kxCat hbpiServices hbpi; do
        for op in $(operations $service); do echo "    $op,"; done
    done
    echo '};'
} >"$src/riza_ra_elf.c"
{
    grep -v '^asm' "$src/riza_ra_elf.c"
    echo 'void free(void *);'
    echo 'void riza_fixture_free(void *p) { free(p); }'
    echo 'int __stdcall DllMainCRTStartup(void *h, unsigned r, void *p) { (void)h; (void)r; (void)p; return 1; }'
} >"$src/riza_ra_pe.c"
cat >"$src/version.rc" <<RC
1 VERSIONINFO
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904b0"
    BEGIN
      VALUE "FileVersion", "$version"
      VALUE "ProductName", "riza_ra"
    END
  END
END
RC

for service in kxCat hbpiServices hbpi; do
    write_service "$src/$service.c" $service - elf
    write_service "$src/$service-pe.c" $service - crt
    write_service "$src/$service-static.c" $service - static
done
write_service "$src/hbpi-without-hbReleaseObj.c" hbpi hbReleaseObj crt

# ELF: the three stubs and a riza_ra linked against them, for each machine.
for machine in x86_64:-m64 i386:-m32; do
    name=${machine%%:*} flag=${machine#*:}
    dir=$out/elf-$name
    mkdir -p "$dir/riza_ra" "$out/elf-$name-missing"
    for service in kxCat hbpiServices hbpi; do
        gcc $flag -shared -fPIC -Wl,-z,noexecstack -o "$dir/lib$service.so" "$src/$service.c"
    done
    gcc $flag -shared -fPIC -Wl,-z,now -Wl,-z,noexecstack -o "$dir/riza_ra/libriza_ra.so" "$src/riza_ra_elf.c" \
        -L"$dir" -lkxCat -lhbpiServices -lhbpi
    cp "$dir/libkxCat.so" "$dir/libhbpi.so" "$out/elf-$name-missing/"
done
# A libhbpi.so of the other machine beside the host's other two, for either host.
for pair in x86_64:i386 i386:x86_64; do
    native=${pair%%:*} other=${pair#*:}
    mkdir -p "$out/elf-$native-other-machine"
    cp "$out/elf-$native/libkxCat.so" "$out/elf-$native/libhbpiServices.so" "$out/elf-$native-other-machine/"
    cp "$out/elf-$other/libhbpi.so" "$out/elf-$native-other-machine/"
done

# PE: stubs on a C runtime. Linked without the toolchain's startup code and default libraries,
# so a stub imports its heap from the one runtime named and nothing else.
pe_service() {  # triple, output, source, runtime (or "static")
    if [ "$4" = static ]; then
        "$1-gcc" -shared -nostdlib -o "$2" "$3" -lkernel32
    else
        "$1-gcc" -shared -nostdlib -o "$2" "$3" "-l$4"
    fi
}
pe_riza_ra() {  # triple, dir, runtime: riza_ra.dll linked against the full stubs in dir/full
    "$1-windres" -O coff -o "$2/version.o" "$src/version.rc"
    "$1-gcc" -shared -nostdlib -o "$2/riza_ra.dll" "$src/riza_ra_pe.c" "$2/version.o" \
        "$2/full/kxCat.dll" "$2/full/hbpiServices.dll" "$2/full/hbpi.dll" "-l$3"
    rm "$2/version.o"
}
pe_case() {  # triple, machine dir, case, services as name:runtime[:variant]...
    triple=$1 base=$2 case=$3
    shift 3
    mkdir -p "$out/$case"
    for entry in "$@"; do
        service=${entry%%:*} rest=${entry#*:}
        runtime=${rest%%:*} variant=${rest#*:}
        [ "$variant" = "$rest" ] && variant=
        source=$src/$service-pe.c
        [ "$runtime" = static ] && source=$src/$service-static.c
        [ -n "$variant" ] && source=$src/$service-$variant.c
        pe_service "$triple" "$out/$case/$service.dll" "$source" "$runtime"
    done
    [ -f "$base/riza_ra.dll" ] && [ "$case" != "${base##*/}" ] && cp "$base/riza_ra.dll" "$out/$case/" || true
}

for target in i686-w64-mingw32:x86:msvcrt x86_64-w64-mingw32:x86_64:ucrt; do
    triple=${target%%:*} rest=${target#*:}
    name=${rest%%:*} crt=${rest#*:}
    base=$out/pe-$name
    mkdir -p "$base/full"
    for service in kxCat hbpiServices hbpi; do
        pe_service "$triple" "$base/full/$service.dll" "$src/$service-pe.c" "$crt"
    done
    pe_riza_ra "$triple" "$base" "$crt"
done
x86=$out/pe-x86 x64=$out/pe-x86_64
pe_case i686-w64-mingw32 "$x86" pe-x86-ok kxCat:msvcrt hbpiServices:msvcrt hbpi:msvcrt
pe_case i686-w64-mingw32 "$x86" pe-x86-missing kxCat:msvcrt hbpi:msvcrt
pe_case i686-w64-mingw32 "$x86" pe-x86-lacking kxCat:msvcrt hbpiServices:msvcrt hbpi:msvcrt:without-hbReleaseObj
pe_case i686-w64-mingw32 "$x86" pe-x86-other-machine kxCat:msvcrt hbpiServices:msvcrt
pe_service x86_64-w64-mingw32 "$out/pe-x86-other-machine/hbpi.dll" "$src/hbpi-pe.c" msvcrt
pe_case i686-w64-mingw32 "$x86" pe-x86-other-crt kxCat:ucrt hbpiServices:msvcr100 hbpi:msvcrt
pe_case i686-w64-mingw32 "$x86" pe-x86-static kxCat:msvcrt hbpiServices:static hbpi:msvcrt
# The 64-bit DLL alone in its directory: its services come from the SEARCH_DIR.
pe_case x86_64-w64-mingw32 "$x64" pe-x86_64-ok kxCat:ucrt hbpiServices:ucrt hbpi:ucrt
rm "$out/pe-x86_64-ok/riza_ra.dll"
pe_case x86_64-w64-mingw32 "$x64" pe-x86_64-other-crt kxCat:ucrt hbpiServices:msvcrt hbpi:ucrt
rm "$out/pe-x86_64-other-crt/riza_ra.dll"
rm -rf "$x86/full" "$x64/full"

# riza_ra.dll and its three services all on one runtime, for every runtime each machine has.
pe_all() {  # triple, case, runtime
    mkdir -p "$out/$2"
    for service in kxCat hbpiServices hbpi; do
        pe_service "$1" "$out/$2/$service.dll" "$src/$service-pe.c" "$3"
    done
    "$1-gcc" -shared -nostdlib -o "$out/$2/riza_ra.dll" "$src/riza_ra_pe.c" \
        "$out/$2/kxCat.dll" "$out/$2/hbpiServices.dll" "$out/$2/hbpi.dll" "-l$3"
}
for crt in $runtimes_x86; do
    pe_all i686-w64-mingw32 "pe-x86-all-$crt" $crt
done
for crt in $runtimes_x86_64; do
    pe_all x86_64-w64-mingw32 "pe-x86_64-all-$crt" $crt
done
# The UCRT by its own name: the same runtime as its api-ms-win-crt sets.
pe_all i686-w64-mingw32 pe-x86-ucrtbase ucrt
pe_service i686-w64-mingw32 "$out/pe-x86-ucrtbase/hbpiServices.dll" "$src/hbpiServices-pe.c" ucrtbase
