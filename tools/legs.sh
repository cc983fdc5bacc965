#!/usr/bin/env bash
# tools/legs.sh [LEG...]: runs the legs named, or every leg (what make test runs), and prints one
# line per leg, the output of whatever failed, and as its last line "N passed, M failed" over
# all of them. Each leg works in BUILD/<leg> and keeps everything it printed in BUILD/<leg>/leg.log.
#
#   BUILD  where the legs' directories go (default: build)
#   JOBS   the parallelism of every build and every ctest (default: the number of processors)
#   CI     when true, a leg whose tools are missing fails; otherwise it is skipped with one line
#          naming the Debian package to install
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)

# One row per leg: its name, then how it runs.
#   preset    configure, build and test through the CMake presets of that name
#   anything  a command, run from the top of the tree, that prints its own results: its last
#   else      line, when it reads "N passed, M failed", gives the counts, otherwise its exit
#             status counts as one test. LEG_DIR names its directory; JOBS and BUILD are set.
leg_table=(
  "linux-x86_64  preset"
  "linux-i386    preset"
  "windows-x86   preset"
  "windows-x86-ucrt preset"
  "windows-x86-msvcr100 preset"
  "windows-x86_64 preset"
  "asan          preset"
  "fuzz          preset"
  "dist          bash tools/dist.sh \"\$BUILD\" && bash tests/dist/check_archives.sh \"\$BUILD\""
  "reproducible  bash tests/dist/reproducible.sh \"\$BUILD\""
)

build_root=$(realpath -m "${BUILD:-build}")
# The presets put each build in build/$RIZA_BUILD_REDIRECT<preset>: with the way from build/ to
# BUILD there, configure, build and ctest --preset all find the leg in BUILD/<preset>.
redirect=$(realpath -m --relative-to="$root/build" "$build_root")
if [ "$redirect" = . ]; then
  export RIZA_BUILD_REDIRECT=
else
  export RIZA_BUILD_REDIRECT=$redirect/
fi
jobs=${JOBS:-$(nproc)}
in_ci=false
[ "${CI:-}" = true ] && in_ci=true
# The legs are builds of their own, run with JOBS. A make that started this script does not pass
# its jobserver down, and a sub-make that inherits its flags and is told -j warns about it.
unset MAKEFLAGS MFLAGS MAKELEVEL

declare -A how_of
all_legs=()
for row in "${leg_table[@]}"; do
  read -r name how <<<"$row"
  how_of[$name]=$how
  all_legs+=("$name")
done
if [ $# -gt 0 ]; then
  legs=("$@")
else
  legs=("${all_legs[@]}")
fi
for leg in "${legs[@]}"; do
  if [ -z "${how_of[$leg]:-}" ]; then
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
  command -v cmake >/dev/null || { echo "cmake (cmake)"; return; }
  command -v javac >/dev/null || { echo "javac (openjdk-17-jdk-headless)"; return; }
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
    dist|reproducible)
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

# Each step goes to the log after the command line that ran it.
step() {
  echo "+ $*"
  "$@"
}

run_preset_leg() {  # leg
  step cmake --preset "$1" &&
  step cmake --build --preset "$1" --parallel "$jobs" &&
  step ctest --preset "$1" --parallel "$jobs"
}

# Sets passed and failed from a preset leg's log; false when ctest never reported.
count_ctest() {  # log
  local summary
  summary=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$1" | tail -1)
  [ -n "$summary" ] || return 1
  read -r failed total <<<"$summary"
  # A skipped test counts as neither: ctest counts it among those that passed.
  skipped=$(grep -c -E '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$1")
  passed=$((total - failed - skipped))
}

# One line for each test a preset leg skipped: its name and the first line it printed, its reason.
show_skipped() {  # leg dir
  local name
  sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$1/leg.log" | while read -r name; do
    echo "skipped $name: $(awk -v test="$name" '
      index($0, "\"" test "\" start time:") == 1 { found = 1 }
      found && seen_rule { print; exit }
      found && /^-+$/ { seen_rule = 1 }' "$1/Testing/Temporary/LastTest.log" 2>/dev/null)"
  done
}

# Sets passed and failed from a command leg's last line; false when it has none.
count_own() {  # log
  local summary
  summary=$(tail -n 1 "$1" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p')
  [ -n "$summary" ] || return 1
  read -r passed failed <<<"$summary"
}

# What failed, from a leg's log: the output ctest printed for each failing test (without the
# lines of cases that passed), else the errors of the build, else the log's end.
show_failures() {  # log
  local log=$1 shown
  shown=$(awk '
    /^\+ ctest / { in_ctest = 1; next }
    !in_ctest { next }
    /^ *Start +[0-9]+: / { show = 0; next }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { show = ($0 !~ / Passed +[0-9.]+ sec$/) }
    /^[0-9]+% tests passed/ { show = 0 }
    /^\[ +(RUN|OK) +\]/ || /✔/ { next }
    show { print }' "$log")
  [ -n "$shown" ] || shown=$(grep -E -A3 '(error|Error)[: ]|No tests were found' "$log" | head -n 60)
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
  mkdir -p "$dir"
  [ -t 1 ] && printf '%-20s ...' "$leg"
  start=$SECONDS
  how=${how_of[$leg]}
  if [ "$how" = preset ]; then
    run_preset_leg "$leg" >"$log" 2>&1
  else
    LEG_DIR=$dir JOBS=$jobs BUILD=$build_root bash -c "$how" >"$log" 2>&1
  fi
  status=$?
  elapsed=$((SECONDS - start))

  passed=0
  failed=0
  skipped=0
  if [ "$how" = preset ]; then
    count_ctest "$log"
  else
    count_own "$log"
  fi || {
    # No count at all: the leg stopped before its tests, or its command prints none.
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
  [ "$skipped" -eq 0 ] || show_skipped "$dir" | sed 's/^/    /'
  [ "$status" -eq 0 ] || show_failures "$log" | sed 's/^/    /'
done

echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
