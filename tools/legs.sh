#!/usr/bin/env bash
# tools/legs.sh [LEG...]: runs the legs named, or every leg (what make test runs), and prints one
# line per leg, the output of whatever failed, and as its last line "N passed, M failed" over
# all of them. Each leg works in BUILD/<leg> and keeps everything it printed in BUILD/<leg>/leg.log.
#
#   BUILD  where the legs' directories go (default: build)
#   JOBS   the parallelism of every build and every ctest (default: the number of processors)
#   CI     when true, a leg whose tools are missing fails; otherwise it is skipped with one line
#          naming the Debian package to install
#
# The legs are the workflow presets of CMakePresets.json, in their order. A workflow preset
# configures, builds and tests its build in BUILD/<leg>; its test step writes
# BUILD/<leg>/junit.xml, from which the counts and the failing tests' output are read. Each leg
# leaves BUILD/<leg>/tested.stamp: the tree it ran on (tools/tree-state.sh) and result=passed or
# result=failed, which tools/dist.sh reads before it packs a platform's build.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)

command -v cmake >/dev/null || { echo "tools/legs.sh: cmake is missing (Debian package cmake)" >&2; exit 1; }
mapfile -t all_legs < <(cmake --list-presets=workflow | sed -n 's/^  "\([^"]*\)".*/\1/p')

build_root=$(realpath -m "${BUILD:-build}")
# The presets put each build in build/$RIZA_BUILD_REDIRECT<preset>: with the relative path from
# build/ to BUILD there, every step of a workflow finds the leg in BUILD/<preset>.
redirect=$(realpath -m --relative-to="$root/build" "$build_root")
if [ "$redirect" = . ]; then
  export RIZA_BUILD_REDIRECT=
else
  export RIZA_BUILD_REDIRECT=$redirect/
fi
jobs=${JOBS:-$(nproc)}
# A workflow takes no options of its own: the build step and ctest read their parallelism here.
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs
in_ci=false
[ "${CI:-}" = true ] && in_ci=true
# The legs are builds of their own, run with JOBS. A make that started this script does not pass
# its jobserver down, and a sub-make that inherits its flags and is told -j warns about it.
unset MAKEFLAGS MFLAGS MAKELEVEL
# The dist leg packs this very tree, uncommitted changes included: every leg it packs has a stamp
# of its tests on it (make dist alone packs commits only).
export RIZA_DIST_UNCOMMITTED=1

if [ $# -gt 0 ]; then
  legs=("$@")
else
  legs=("${all_legs[@]}")
fi
for leg in "${legs[@]}"; do
  if ! printf '%s\n' "${all_legs[@]}" | grep -qxF -- "$leg"; then
    echo "tools/legs.sh: no such leg: $leg (legs: ${all_legs[*]})" >&2
    exit 2
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The first missing tool of a Windows leg: mingw-w64 for the triple (its Debian packages are named
# after the machine), GoogleTest's sources, wine and the wine loader of the DLL's bitness.
missing_windows_tool() {  # triple, machine in package names, wine loader, what the loader is
  command -v "$1-g++-posix" >/dev/null || { echo "$1-g++-posix (g++-mingw-w64-$2-posix)"; return; }
  command -v "$1-dlltool" >/dev/null || { echo "$1-dlltool (binutils-mingw-w64-$2)"; return; }
  [ -f /usr/src/googletest/CMakeLists.txt ] || { echo "/usr/src/googletest (googletest)"; return; }
  command -v wine >/dev/null || { echo "wine (wine)"; return; }
  [ -x "$3" ] || echo "$4"
}

# The first missing tool of a leg, as "what (Debian package)"; nothing when all are there.
missing_tool() {
  local leg=$1
  command -v javac >/dev/null || { echo "javac (openjdk-17-jdk-headless)"; return; }
  command -v xmllint >/dev/null || { echo "xmllint (libxml2-utils)"; return; }
  case "$leg" in
    linux-x86_64)
      command -v g++ >/dev/null || { echo "g++ (g++)"; return; }
      ;;
    asan)
      echo 'int main() { return 0; }' >"$scratch/probe.cpp"
      g++ -fsanitize=address,undefined "$scratch/probe.cpp" -o "$scratch/probe" 2>/dev/null \
        || { echo "g++ with the sanitizers (g++)"; return; }
      ;;
    fuzz)
      echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
        >"$scratch/probe.cpp"
      clang++ -fsanitize=fuzzer,address -shared-libsan "$scratch/probe.cpp" -o "$scratch/probe" 2>/dev/null \
        || { echo "clang++ with libFuzzer (clang, libclang-rt-14-dev)"; return; }
      ;;
    linux-i386)
      echo '#include <string>
int main() { return static_cast<int>(std::string().size()); }' >"$scratch/probe.cpp"
      g++ -m32 "$scratch/probe.cpp" -o "$scratch/probe" 2>/dev/null \
        || { echo "g++ -m32 (g++-multilib)"; return; }
      [ -f /usr/src/googletest/CMakeLists.txt ] || { echo "/usr/src/googletest (googletest)"; return; }
      [ -x /usr/lib/jvm/java-17-openjdk-i386/bin/java ] \
        || { echo "the 32-bit java (openjdk-17-jre-headless:i386)"; return; }
      ;;
    dist)
      for tool in git zip unzip tar gzip sha256sum; do
        command -v "$tool" >/dev/null || { echo "$tool ($tool)"; return; }
      done
      ;;
    windows-x86_64)
      missing_windows_tool x86_64-w64-mingw32 x86-64 /usr/lib/wine/wine64 "the 64-bit wine loader (wine64)"
      ;;
    windows-x86|windows-x86-*)
      missing_windows_tool i686-w64-mingw32 i686 /usr/lib/wine/wine "the 32-bit wine loader (wine32:i386)"
      ;;
  esac
}

# The tests of a JUnit file: a test that skipped itself (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION)
# counts as neither passed nor failed, though ctest counts it among those that passed; one that
# could not run failed; a disabled one is not counted.
skipped_test='@status="notrun" and starts-with(skipped/@message, "SKIP_")'
passed_test='@status="run"'
failed_test="@status=\"fail\" or (@status=\"notrun\" and not($skipped_test))"

junit() {  # file, XPath expression
  xmllint --xpath "$2" "$1" 2>/dev/null
}

# Sets passed and failed from a preset leg's JUnit file; false when its tests never ran.
count_junit() {  # junit file
  [ -f "$1" ] || return 1
  passed=$(junit "$1" "count(/testsuite/testcase[$passed_test])")
  failed=$(junit "$1" "count(/testsuite/testcase[$failed_test])")
  [[ $passed =~ ^[0-9]+$ && $failed =~ ^[0-9]+$ ]]
}

# The names of the tests of a JUnit file that match an XPath predicate, one a line.
junit_names() {  # junit file, predicate
  junit "$1" "/testsuite/testcase[$2]/@name" | grep -o 'name="[^"]*"' | sed 's/^name="\(.*\)"$/\1/'
}

# One line for each test a preset leg skipped: its name and the first line it printed, its reason.
show_skipped() {  # junit file
  local name
  [ -f "$1" ] || return 0
  junit_names "$1" "$skipped_test" | while IFS= read -r name; do
    echo "skipped $name: $(junit "$1" "string(/testsuite/testcase[@name=\"$name\"]/system-out)" | head -n 1)"
  done
}

# Each failing test of a JUnit file with what it printed, without empty lines and the lines of
# its cases that passed.
junit_failures() {  # junit file
  local name test
  junit_names "$1" "$failed_test" | while IFS= read -r name; do
    test="/testsuite/testcase[@name=\"$name\"]"
    if [ "$(junit "$1" "string($test/@status)")" = fail ]; then
      LC_ALL=C printf '%s: failed after %.1f s\n' "$name" "$(junit "$1" "string($test/@time)")"
    else
      echo "$name: did not run"
    fi
    junit "$1" "string($test/system-out)" | grep -v -E '^(\[ +(RUN|OK) +\].*|.*✔.*)?$' | sed 's/^/  /'
  done
}

# What failed: the failing tests of the JUnit file, else (no test failed, or none ran) the errors
# of the leg's log, else the log's end.
show_failures() {  # log, junit file or nothing
  local log=$1 junit_file=$2 shown=
  [ -n "$junit_file" ] && [ -f "$junit_file" ] && shown=$(junit_failures "$junit_file")
  [ -n "$shown" ] || shown=$(grep -E -A3 '(error|Error)[: ]' "$log" | head -n 60)
  [ -n "$shown" ] || shown=$(tail -n 30 "$log")
  [ -n "$shown" ] || shown="(its log is empty)"
  local lines
  lines=$(wc -l <<<"$shown")
  if [ "$lines" -gt 200 ]; then
    head -n 200 <<<"$shown"
    echo "... $((lines - 200)) lines more in $log"
  else
    echo "$shown"
  fi
}

shown_path() {
  case "$1" in "$root"/*) echo "${1#"$root"/}" ;; *) echo "$1" ;; esac
}

report() {  # leg verdict text
  [ -t 1 ] && printf '\r\033[K'
  printf '%-20s %-4s  %s\n' "$1" "$2" "$3"
}

total_passed=0
total_failed=0
for leg in "${legs[@]}"; do
  missing=$(missing_tool "$leg")
  if [ -n "$missing" ]; then
    if $in_ci; then
      report "$leg" FAIL "missing $missing; CI runs every leg"
      total_failed=$((total_failed + 1))
    else
      report "$leg" SKIP "missing $missing; install that Debian package to run this leg"
    fi
    continue
  fi

  dir=$build_root/$leg
  log=$dir/leg.log
  junit_file=$dir/junit.xml
  stamp=$dir/tested.stamp
  mkdir -p "$dir"
  rm -f "$junit_file" "$stamp"
  [ -t 1 ] && printf '%-20s ...' "$leg"
  start=$SECONDS
  # The tree is taken before the build: what the tests ran on, even if a file changes meanwhile.
  tree=$(bash tools/tree-state.sh 2>/dev/null)
  cmake --workflow --preset "$leg" >"$log" 2>&1
  status=$?
  elapsed=$((SECONDS - start))
  if [ -n "$tree" ]; then
    result=passed
    [ "$status" -eq 0 ] || result=failed
    printf '%s\nresult=%s\n' "$tree" "$result" >"$stamp"
  fi

  passed=0
  failed=0
  count_junit "$junit_file" || {
    # No count at all: the leg stopped before its tests.
    if [ "$status" -eq 0 ]; then passed=1; else failed=1; fi
  }
  # A leg that failed counts at least one failure, whatever it printed.
  [ "$status" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))

  verdict=PASS
  [ "$status" -eq 0 ] || verdict=FAIL
  report "$leg" "$verdict" "$(printf '%4d passed, %d failed  %3dm%02ds  log: %s' \
    "$passed" "$failed" $((elapsed / 60)) $((elapsed % 60)) "$(shown_path "$log")")"
  show_skipped "$junit_file" | sed 's/^/    /'
  [ "$status" -eq 0 ] || show_failures "$log" "$junit_file" | sed 's/^/    /'
done

echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
