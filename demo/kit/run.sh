#!/bin/sh
# demo/run.sh [RIZA]: the demo of this kit, from the release alone. It compiles the demo's sources
# (demo/src) against the jar of RIZA, the unpacked release archive of the same platform (by
# default the one unpacked beside this kit: riza_ra-<version>-<platform> next to
# riza_ra-<version>-standins-<platform>), and runs it on the stand-ins in this kit's lib/, with
# the JVM's JNI checks on, in a fresh copy of the sample category files (demo/categories).
#
#   JAVA          the java to run it on (default: java on PATH); the javac beside it compiles
#                 the demo, which needs JDK 17 or later
#   MODULE_PATH   yes: the jar on the module path, as the module COM.quorvel.ryl
#   WORK          where the compiled demo and the scratch copy go (default: ./riza_ra-demo),
#                 both remade on every run
set -eu
kit=$(cd "$(dirname "$0")/.." && pwd)
riza=${1:-$(dirname "$kit")/$(basename "$kit" | sed 's/-standins-/-/')}
work=${WORK:-$PWD/riza_ra-demo}
java=${JAVA:-java}
javac=$(dirname "$(command -v "$java")")/javac
[ -x "$javac" ] || javac=javac
jar=$(ls "$riza"/java/riza_ra-*.jar 2>/dev/null | head -n 1)
if [ -z "$jar" ] || [ ! -f "$riza/lib/libriza_ra.so" ]; then
    echo "demo/run.sh: $riza holds no unpacked release archive (java/riza_ra-<version>.jar, lib/libriza_ra.so);" \
         "name it: sh demo/run.sh /path/to/riza_ra-<version>-<platform>" >&2
    exit 1
fi

rm -rf "$work/classes" "$work/scratch"
mkdir -p "$work/classes" "$work/scratch"
"$javac" --release 17 -encoding UTF-8 -cp "$jar" -d "$work/classes" "$kit"/demo/src/demo/*.java
cp "$kit"/demo/categories/*.kxcat "$work/scratch/"
# The foundry's file arrives read-only, as a delivered file would: the demo's one refused save.
chmod a-w "$work/scratch/vendor.kxcat"

# The loader binds the services from LD_LIBRARY_PATH; the cell-library services take the
# program path from ZNT_JAVA_APP_ARG_ZERO.
LD_LIBRARY_PATH=$kit/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
ZNT_JAVA_APP_ARG_ZERO=$(command -v "$java")
export LD_LIBRARY_PATH ZNT_JAVA_APP_ARG_ZERO
# JDK 22 and later check native access (24 and later warn without it); older ones do not know the
# option.
feature=$("$java" -XshowSettings:properties -version 2>&1 |
    sed -n 's/^ *java\.version = \(1\.\)\{0,1\}\([0-9]*\).*/\2/p')
if [ "${MODULE_PATH:-no}" = yes ]; then
    module=COM.quorvel.ryl
    set -- --module-path "$jar" --add-modules COM.quorvel.ryl -cp "$work/classes"
else
    module=ALL-UNNAMED
    set -- -cp "$jar:$work/classes"
fi
if [ "${feature:-0}" -ge 22 ]; then
    set -- --enable-native-access=$module "$@"
fi
exec "$java" -Xcheck:jni -Djava.library.path="$riza/lib" "$@" demo.Main "$work/scratch"
