#!/usr/bin/env bash
# make bench: the cost per call of the bridge against two floors of the JNI work it must do (the
# least a correct native may do, and the same giving up every list element's local reference), and
# against JNA and the FFM API: on JDK 17's 64-bit JVM and its 32-bit one, and on the newest JDK
# the host build's tests run on (RIZA_NEWEST_JAVA of BUILD/linux-x86_64), where the FFM column
# runs too. Every row on each, a workload row (one pass of a demo-like sequence of calls), and
# threads rows: String in and String out from 1, 2, 4 and 8 Java threads at once, bridge and floor.
#
# Measures the library the legs test and ship: the one in BUILD/linux-x86_64 and
# BUILD/linux-i386, built through those presets when it is not up to date. Builds only its own
# parts, the benchmark services (libkxCat.so, libhbpiServices.so, libhbpi.so with fixed
# answers), the floor natives and the harness, in BUILD/bench/ (and BUILD/bench/i386/), runs
# several forked JVMs per leg and prints one table. A row is judged once settled: each JVM runs
# it again with longer iterations while its bridge/floor quartiles are wider than ±3% of their
# median, up to BENCH_ROW_SECONDS, and a row whose quartiles over all the JVMs are still wider is
# printed as unsettled, with its spread. The last lines are "worst bridge/floor ratio: X.XX", the
# worst median against the least-work floor over the settled rows of every leg, and
# "unsettled rows: N". Every row's bridge/floor ratio goes to BUILD/bench/bridge_floor.txt, for
# bench.Report compare, and the plot of String[] cost against the number of names to
# BUILD/bench/string_array.png.
#
# Every JVM runs on a fixed set of processors, one per core, as many as the widest threads row
# has threads and one more, and a threads row's threads each keep to one of them (BENCH_CPUS, a
# list of processors a,b,c, replaces the set).
#
# BENCH_FORKS, BENCH_ROUNDS, BENCH_ITERATION_MS and BENCH_ROW_SECONDS change the run's length;
# BENCH_ROWS (rows named as in the list below) and BENCH_LEGS (of x86_64, newest, i386, plot)
# run a part of it, for a quick look: the default run is every row on every leg. BUILD and JOBS
# are those of make test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mkdir -p "${BUILD:-build}"
build_root=$(cd "${BUILD:-build}" && pwd)
out=$build_root/bench
forks=${BENCH_FORKS:-5}
rounds=${BENCH_ROUNDS:-30}
iteration_ms=${BENCH_ITERATION_MS:-4}
row_seconds=${BENCH_ROW_SECONDS:-10}
legs=,${BENCH_LEGS:-x86_64,newest,i386,plot},
jobs=${JOBS:-$(nproc)}
unset MAKEFLAGS MFLAGS MAKELEVEL  # the builds run with JOBS, not under a calling make's jobserver
results=$out/results
jna_jar=/usr/share/java/jna.jar

# Every row runs on both legs.
rows=handle,stringIn:16,stringIn:1024,textIn:16,stringOut,copiedText,failure,cells:10,cells:1000,cells:100000
rows+=,members:1000,fileList:1023,fileList:1024,fileList:100000,libObj,initPrevious,iterWalk:1000,workload
rows+=,threadsIn:1,threadsIn:2,threadsIn:4,threadsIn:8,threadsOut:1,threadsOut:2,threadsOut:4,threadsOut:8
rows=${BENCH_ROWS:-$rows}
plot_rows=cells:10,cells:30,cells:100,cells:300,cells:1000,cells:3000,cells:10000,cells:30000,cells:100000,cells:300000,cells:1000000

# The heap is sized and touched before the first measurement, so that no page fault of the
# heap's falls into a timed iteration. A column's loop (a lambda of bench/) is never inlined into
# the harness's code that calls it: compiled on its own, it is the same code whichever rows and
# columns that caller has seen before, in every JVM. Every piece of compiled code (a loop, a
# native's wrapper) starts on a 1 KiB boundary of the code cache, not on any 128-byte one: where
# it lies within its page then depends on little but its own size, not on what the JVM happened
# to compile before it (String out on JDK 17 cost 81 ns in some JVMs and 89 in others, through
# the bridge and through the floor alike; with 1 KiB, 88-89 in every JVM).
jvm_flags=(-XX:+AlwaysPreTouch -Xms1g -Xmx1g -XX:CompileCommand=quiet '-XX:CompileCommand=dontinline,bench.*::lambda$*'
           -XX:+UnlockExperimentalVMOptions -XX:CodeCacheSegmentSize=1024)

# The processors every JVM runs on: one per core (a core's other hardware threads would share its
# units with the first and make two threads' scaling depend on where they land), the last ones
# of those this shell may use (the first often takes the machine's interrupts), and as many as
# the widest threads row has threads, plus one for the JVM's own threads. Fixed for the run, so
# that every fork and every column sees the same processors.
widest_threads=8
one_per_core() {
    local cpu seen=" " key
    for cpu in $(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
                 awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }'); do
        key=$(cat "/sys/devices/system/cpu/cpu$cpu/topology/physical_package_id" \
                  "/sys/devices/system/cpu/cpu$cpu/topology/core_id" 2>/dev/null | paste -sd:) || key=$cpu
        [[ $seen == *" $key "* ]] && continue
        seen+="$key "
        echo "$cpu"
    done
}
cpus=${BENCH_CPUS:-$(one_per_core | tail -n $((widest_threads + 1)) | paste -sd,)}

build() {  # build dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S "$root/bench" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" --parallel "$jobs" >/dev/null
}

# The shipped library of a leg, through its preset; its log stays in the leg's directory.
build_library() {  # preset
    local dir=$build_root/$1
    mkdir -p "$dir"
    if ! { cmake --preset "$1" -B "$dir" && cmake --build "$dir" --parallel "$jobs" --target riza_ra; } \
            >"$dir/bench-build.log" 2>&1; then
        cat "$dir/bench-build.log"
        echo "tools/bench.sh: building the $1 library failed (output above)" >&2
        exit 1
    fi
}

wanted() {  # leg
    [[ $legs == *",$1,"* ]]
}

# Runs the forks of one leg, their output in RESULTS/<file>-<fork>.txt; odd forks take the
# columns in reverse order, so that neither column always runs first in a round. The JVM's stderr goes to /dev/null: the failure row writes
# a line per call, which a terminal would slow down to its own pace (the harness reports its own
# failures on stdout).
run_leg() {  # java, library dir, build dir, classpath, leg, file, columns, rows, forks, rounds, extra JVM flags...
    local java=$1 library=$2 dir=$3 classpath=$4 leg=$5 file=$6 columns=$7 rows=$8 count=$9 leg_rounds=${10}
    shift 10
    local reversed
    reversed=$(echo "$columns" | tr ',' '\n' | tac | paste -sd, -)
    for ((fork = 0; fork < count; fork++)); do
        local order=$columns
        ((fork % 2 == 1)) && order=$reversed
        LD_LIBRARY_PATH=$dir/services taskset -c "$cpus" "$java" "${jvm_flags[@]}" -Dbench.processors="$cpus" "$@" \
            -Djava.library.path="$library:$dir/lib" -cp "$classpath" \
            bench.Harness "$leg" "$fork" "$order" "$rows" "$leg_rounds" "$iteration_ms" "$row_seconds" \
            >"$results/$file-$fork.txt" 2>/dev/null || {
            cat "$results/$file-$fork.txt" >&2
            echo "tools/bench.sh: the $leg JVM $fork failed (output above)" >&2
            exit 1
        }
    done
}

echo "== building (the library in $build_root/linux-x86_64, the rest in $out/) =="
build_library linux-x86_64
lib64=$build_root/linux-x86_64/lib
build "$out" -DBENCH_BRIDGE_LIBRARY="$lib64/libriza_ra.so"
# The JDKs are the ones the host build found and runs its tests on.
. "$build_root/linux-x86_64/riza-config.sh"
java=$RIZA_JDK_HOME/bin/java
classes=$out/classes
rm -rf "$results"
mkdir -p "$results"

# The FFM column needs 22.
newest_java=$RIZA_NEWEST_JAVA
newest_columns=bridge,floor,deleting
ffm=
newest_classes=$classes
if [ -n "$newest_java" ]; then
    newest_feature=$RIZA_NEWEST_JAVA_FEATURE
    newest_leg=x86_64-jdk$newest_feature
    newest_javac=$(dirname "$newest_java")/javac
    if ((newest_feature >= 22)) && [ -x "$newest_javac" ]; then
        mkdir -p "$out/ffm-classes"
        "$newest_javac" --release 22 -encoding UTF-8 -Xlint:all,-restricted -Werror -cp "$classes" \
            -d "$out/ffm-classes" "$root/bench/ffm/bench/FfmColumn.java"
        ffm=yes
        newest_classes=$out/ffm-classes:$classes
    fi
fi

java32=/usr/lib/jvm/java-17-openjdk-i386/bin/java
if [ -x "$java32" ]; then
    echo "== building the 32-bit leg (the library in $build_root/linux-i386, the rest in $out/i386/) =="
    build_library linux-i386
    lib32=$build_root/linux-i386/lib
    build "$out/i386" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/linux-i386.cmake" \
        -DBENCH_BRIDGE_LIBRARY="$lib32/libriza_ra.so"
fi

echo "== every JVM on processors $cpus; rows settle to ±3% within $row_seconds s per JVM =="
if wanted x86_64; then
    echo "== x86_64: bridge, floor, deleting floor, and JNA on $("$java" -version 2>&1 | head -1) ($forks JVMs each) =="
    run_leg "$java" "$lib64" "$out" "$classes" x86_64 x86_64 bridge,floor,deleting "$rows" "$forks" "$rounds"
    # JNA's JVMs are its own: it frees its native blocks from a cleaner thread after a collection
    # has found them, work that would otherwise fall into the iterations of the columns timed next
    # (the 100,000-name file list's bridge/floor quartiles were ±25-33% wide with JNA beside it).
    run_leg "$java" "$lib64" "$out" "$classes:$jna_jar" x86_64 x86_64-jna jna "$rows" "$forks" "$rounds"
fi

if [ -n "$newest_java" ] && wanted newest; then
    echo "== $newest_leg: ${newest_columns//,/, }${ffm:+, and FFM} on $("$newest_java" -version 2>&1 | head -1) ($forks JVMs${ffm:+ each}) =="
    # Everything runs on the class path, in the unnamed module.
    run_leg "$newest_java" "$lib64" "$out" "$newest_classes" "$newest_leg" "$newest_leg" "$newest_columns" "$rows" \
        "$forks" "$rounds" --enable-native-access=ALL-UNNAMED
    # FFM's JVMs are its own too, as JNA's are: it leaves the native heap otherwise than JNI does,
    # and beside it, whichever JNI column came right after it in a round cost 8% more on the
    # 100,000-name file list (13.3 ms against 12.35), in every JVM, so that row never settled.
    if [ -n "$ffm" ]; then
        run_leg "$newest_java" "$lib64" "$out" "$newest_classes" "$newest_leg" "$newest_leg-ffm" ffm "$rows" \
            "$forks" "$rounds" --enable-native-access=ALL-UNNAMED
    fi
fi

if [ -x "$java32" ] && wanted i386; then
    # No JNA column: Debian's JNA has no 32-bit native part.
    echo "== i386: bridge, floor, deleting floor on $("$java32" -version 2>&1 | head -1) ($forks JVMs) =="
    run_leg "$java32" "$lib32" "$out/i386" "$out/i386/classes" i386 i386 bridge,floor,deleting "$rows" "$forks" \
        "$rounds"
fi

if wanted plot; then
    echo "== plot: String[] out, 10 to 1,000,000 names (2 JVMs) =="
    run_leg "$java" "$lib64" "$out" "$classes" plot plot bridge,floor,deleting "$plot_rows" 2 15
    "$java" -cp "$classes" bench.Report plot "$out/string_array.dat" plot "$results"/plot-*.txt
    gnuplot -e "data='$out/string_array.dat'; output='$out/string_array.png'" "$root/bench/string_array.gp"
    echo "plot: $out/string_array.png"
fi

echo
if [ -z "$newest_java" ]; then
    echo "newest JDK: skipped: no JDK newer than 17 (RIZA_NEWEST_JAVA of $build_root/linux-x86_64 is empty)"
elif [ -z "$ffm" ]; then
    echo "FFM: skipped: the newest JDK, $newest_feature, is older than 22"
fi
[ -x "$java32" ] || echo "i386: skipped: no 32-bit JVM at $java32"
shopt -s nullglob
echo "each row's bridge/floor ratio goes to $out/bridge_floor.txt (bench.Report compare holds two runs' against each other)"
echo
"$java" -cp "$classes" bench.Report table "$out/bridge_floor.txt" x86_64 "${newest_leg:--}" i386 \
    "$results"/x86_64*.txt "$results"/i386-*.txt
