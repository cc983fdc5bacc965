#!/usr/bin/env bash
# demo/run.sh BUILD [WORKDIR]: compiles the demo program against the four classes in BUILD and
# runs it on the working stand-ins of the services, in a fresh copy of the sample category files.
# WORKDIR (default BUILD/demo) receives the compiled demo and the scratch copy, both remade on
# every run; the source tree is never written. To run it on an unpacked release instead of the
# build's own library and classes, set RIZA_LIBRARY_DIR (the directory of libriza_ra.so) and
# RIZA_CLASS_PATH (the release's jar); the stand-ins still come from BUILD.
#
#   RIZA_DEMO_JAVA      the java to run it on (default: the one the build runs Java with)
#   RIZA_MODULE_PATH    a jar of the four classes to put on the module path, as the module
#                       COM.quorvel.ryl, instead of the classes on the class path
#   RIZA_NATIVE_ACCESS  "no" leaves out --enable-native-access, which is otherwise passed to a JVM
#                       of 22 or later for the module that loads the library
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?usage: demo/run.sh BUILD [WORKDIR]}" && pwd)
work=${2:-$build/demo}

# The JDK the build was configured with compiles the demo, so classes and library agree; the
# JVM is the one the build names for running Java (a 32-bit one for a 32-bit build), else that
# JDK's own.
if [ ! -f "$build/riza-config.sh" ]; then
    echo "demo/run.sh: $build/riza-config.sh is missing; configure the build first" >&2
    exit 1
fi
. "$build/riza-config.sh"
jdk=$RIZA_JDK_HOME
if [ ! -x "$jdk/bin/javac" ]; then
    echo "demo/run.sh: the JDK the build names ($jdk) has no javac" >&2
    exit 1
fi
java=${RIZA_DEMO_JAVA:-${RIZA_JAVA:-$jdk/bin/java}}
library_dir=${RIZA_LIBRARY_DIR:-$build/lib}
module_path=${RIZA_MODULE_PATH:-}
class_path=${module_path:-${RIZA_CLASS_PATH:-$build/java/classes}}
for needed in "$java" "$library_dir/libriza_ra.so" "$class_path" \
              "$build/standins/libkxCat.so" "$build/standins/libhbpiServices.so" "$build/standins/libhbpi.so"; do
    if [ ! -e "$needed" ]; then
        echo "demo/run.sh: $needed is missing; build the project first" >&2
        exit 1
    fi
done

classes=$work/classes
rm -rf "$classes"
mkdir -p "$classes"
"$jdk/bin/javac" --release 17 -encoding UTF-8 -Xlint:all -Werror \
    -cp "$class_path" -d "$classes" demo/src/demo/*.java

scratch=$work/scratch
rm -rf "$scratch"
mkdir -p "$scratch"
cp demo/categories/*.kxcat "$scratch/"
# The foundry's file arrives read-only, as a delivered file would.
chmod a-w "$scratch/vendor.kxcat"

# The cell-library services are handed the program path from here; for a Java program that is
# the launcher.
export ZNT_JAVA_APP_ARG_ZERO=$java
export LD_LIBRARY_PATH="$build/standins${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# JDK 22 and later check native access, and from 24 they warn when a library is loaded without
# it (a later release will refuse): it is granted to the module whose classes load the library.
feature=$("$java" -XshowSettings:properties -version 2>&1 |
    sed -n 's/^ *java\.version = \(1\.\)\{0,1\}\([0-9]*\).*/\2/p')
where=(-cp "$class_path:$classes")
module=ALL-UNNAMED
if [ -n "$module_path" ]; then
    where=(--module-path "$module_path" --add-modules COM.quorvel.ryl -cp "$classes")
    module=COM.quorvel.ryl
fi
native_access=()
if [ "${RIZA_NATIVE_ACCESS:-yes}" != no ] && [ "${feature:-0}" -ge 22 ]; then
    native_access=(--enable-native-access=$module)
fi
exec "$java" "$RIZA_JNI_CHECK_OPTION" "${native_access[@]}" -Djava.library.path="$library_dir" \
    "${where[@]}" demo.Main "$scratch"
