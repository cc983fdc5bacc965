#!/usr/bin/env bash
# make bench: the cost per call of the bridge against the floor of the JNI work it must do, and
# against JNA and the FFM API, on the 64-bit JVM and the 32-bit one.
#
# Builds the library as it ships, the benchmark services (libkxCat.so, libhbpiServices.so,
# libhbpi.so with fixed answers), the floor natives and the harness in build-bench/ (and
# build-bench/i386/), runs several forked JVMs per leg and prints one table; its last line is
# "worst bridge/floor ratio: X.XX". The plot of String[] cost against the number of names goes
# to build-bench/string_array.png.
#
# BENCH_FORKS, BENCH_ROUNDS and BENCH_ITERATION_MS change the run's length.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-bench
forks=${BENCH_FORKS:-5}
rounds=${BENCH_ROUNDS:-30}
iteration_ms=${BENCH_ITERATION_MS:-4}
jobs=$(nproc)
results=$out/results
jna_jar=/usr/share/java/jna.jar

main_rows=handle,stringIn:16,stringIn:1024,stringOut,copiedText,cells:10,cells:1000,cells:100000,fileList:1023,libObj
i386_rows=handle,stringIn:16,stringIn:1024,cells:10,cells:1000,cells:100000
plot_rows=cells:10,cells:30,cells:100,cells:300,cells:1000,cells:3000,cells:10000,cells:30000,cells:100000,cells:300000,cells:1000000

# The heap is sized and touched before the first measurement, so that no page fault of the
# heap's falls into a timed iteration.
jvm_flags=(-XX:+AlwaysPreTouch -Xms1g -Xmx1g)

build() {  # build dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S "$root/bench" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs" >/dev/null
}

# Runs the forks of one leg; odd forks take the columns in reverse order, so that neither
# column always runs first in a round.
run_leg() {  # java, build dir, classpath, leg, columns, rows, forks, rounds, extra JVM flags...
    local java=$1 dir=$2 classpath=$3 leg=$4 columns=$5 rows=$6 count=$7 leg_rounds=$8
    shift 8
    local reversed
    reversed=$(echo "$columns" | tr ',' '\n' | tac | paste -sd, -)
    for ((fork = 0; fork < count; fork++)); do
        local order=$columns
        ((fork % 2 == 1)) && order=$reversed
        LD_LIBRARY_PATH=$dir/services "$java" "${jvm_flags[@]}" "$@" \
            -Djava.library.path="$dir/riza_ra/lib:$dir/lib" -cp "$classpath" \
            bench.Harness "$leg" "$fork" "$order" "$rows" "$leg_rounds" "$iteration_ms" \
            >"$results/$leg-$fork.txt"
    done
}

# The newest installed JDK whose java reports a major version of 22 or more, if any.
find_ffm_jdk() {
    local best="" best_major=0 java major
    for java in /usr/lib/jvm/*/bin/java; do
        [ -x "$java" ] && [ -x "$(dirname "$java")/javac" ] || continue
        major=$("$java" -version 2>&1 | sed -n 's/.*version "\([0-9]*\).*/\1/p' | head -1)
        [ -n "$major" ] || continue
        if ((major >= 22 && major > best_major)); then
            best=$(dirname "$(dirname "$java")")
            best_major=$major
        fi
    done
    echo "$best"
}

echo "== building (build-bench/) =="
build "$out"
jdk=$(sed -n 's/^RIZA_JDK_HOME:[A-Z]*=//p' "$out/CMakeCache.txt")
java=$jdk/bin/java
classes=$out/classes
rm -rf "$results"
mkdir -p "$results"

ffm_jdk=$(find_ffm_jdk)
if [ -n "$ffm_jdk" ]; then
    mkdir -p "$out/ffm-classes"
    "$ffm_jdk/bin/javac" --release 22 -encoding UTF-8 -Xlint:all,-restricted -Werror -cp "$classes" \
        -d "$out/ffm-classes" "$root/bench/ffm/bench/FfmColumn.java"
fi

java32=/usr/lib/jvm/java-17-openjdk-i386/bin/java
if [ -x "$java32" ]; then
    echo "== building the 32-bit leg (build-bench/i386/) =="
    build "$out/i386" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/linux-i386.cmake"
fi

echo "== x86_64: bridge, floor, JNA on $("$java" -version 2>&1 | head -1) ($forks JVMs) =="
run_leg "$java" "$out" "$classes:$jna_jar" x86_64 bridge,floor,jna "$main_rows" "$forks" "$rounds"

if [ -n "$ffm_jdk" ]; then
    echo "== x86_64: bridge, FFM on $("$ffm_jdk/bin/java" -version 2>&1 | head -1) ($((forks > 3 ? 3 : forks)) JVMs) =="
    run_leg "$ffm_jdk/bin/java" "$out" "$out/ffm-classes:$classes" x86_64-ffm bridge,ffm "$main_rows" \
        $((forks > 3 ? 3 : forks)) "$rounds" --enable-native-access=ALL-UNNAMED
fi

if [ -x "$java32" ]; then
    echo "== i386: bridge, floor on $("$java32" -version 2>&1 | head -1) ($forks JVMs) =="
    run_leg "$java32" "$out/i386" "$out/i386/classes" i386 bridge,floor "$i386_rows" "$forks" "$rounds"
fi

echo "== plot: String[] out, 10 to 1,000,000 names (2 JVMs) =="
run_leg "$java" "$out" "$classes" plot bridge,floor "$plot_rows" 2 15
"$java" -cp "$classes" bench.Report plot "$out/string_array.dat" plot "$results"/plot-*.txt
gnuplot -e "data='$out/string_array.dat'; output='$out/string_array.png'" "$root/bench/string_array.gp"
echo "plot: $out/string_array.png"

echo
[ -n "$ffm_jdk" ] || echo "FFM: skipped: no JDK 22+"
[ -x "$java32" ] || echo "i386: skipped: no 32-bit JVM at $java32"
shopt -s nullglob
"$java" -cp "$classes" bench.Report table x86_64 x86_64-ffm i386 "$results"/x86_64*.txt "$results"/i386-*.txt
