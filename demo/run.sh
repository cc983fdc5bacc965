#!/usr/bin/env bash
# demo/run.sh BUILD: compiles the demo program against the four classes in BUILD and runs it on
# the working stand-ins of the services, in a fresh copy of the sample category files
# (BUILD/demo/scratch, remade on every run; the source tree is never written).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?usage: demo/run.sh BUILD}" && pwd)

# The JVM comes from the JDK the build was configured with, so classes and library agree.
jdk=$(sed -n 's/^RIZA_JDK_HOME:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ -z "$jdk" ] || [ ! -x "$jdk/bin/java" ]; then
    echo "demo/run.sh: no JDK recorded in $build/CMakeCache.txt; configure the build first" >&2
    exit 1
fi
for needed in "$build/lib/libriza_ra.so" "$build/java/classes/COM/quorvel/ryl/CategoryNI.class" \
              "$build/standins/libkxCat.so" "$build/standins/libhbpiServices.so" "$build/standins/libhbpi.so"; do
    if [ ! -e "$needed" ]; then
        echo "demo/run.sh: $needed is missing; build the project first" >&2
        exit 1
    fi
done

classes=$build/demo/classes
rm -rf "$classes"
mkdir -p "$classes"
"$jdk/bin/javac" --release 17 -encoding UTF-8 -Xlint:all -Werror \
    -cp "$build/java/classes" -d "$classes" demo/src/demo/*.java

scratch=$build/demo/scratch
rm -rf "$scratch"
mkdir -p "$scratch"
cp demo/categories/*.kxcat "$scratch/"
# The foundry's file arrives read-only, as a delivered file would.
chmod a-w "$scratch/vendor.kxcat"

# The cell-library services are handed the program path from here; for a Java program that is
# the launcher.
export ZNT_JAVA_APP_ARG_ZERO="$jdk/bin/java"
export LD_LIBRARY_PATH="$build/standins${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
exec "$jdk/bin/java" -Xcheck:jni -Djava.library.path="$build/lib" \
    -cp "$build/java/classes:$classes" demo.Main "$scratch"
