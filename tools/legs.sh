#!/usr/bin/env bash
# Configures, builds and tests build legs through their CMake presets:
#   tools/legs.sh                 the other ABIs (linux-i386, windows-x86), the sanitizers (asan)
#                                 and the fuzzer (fuzz)
#   tools/legs.sh all             linux-x86_64, linux-i386, windows-x86, asan and fuzz
#   tools/legs.sh LEG...          the legs named (presets of CMakePresets.json)
#
# Outside CI a leg whose toolchain is missing is skipped with one line naming the Debian package
# to install. With CI=true nothing is skipped: a missing tool fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
in_ci=false
[ "${CI:-}" = true ] && in_ci=true

case "${1:-}" in
  "") legs=(linux-i386 windows-x86 asan fuzz) ;;
  all) legs=(linux-x86_64 linux-i386 windows-x86 asan fuzz) ;;
  *) legs=("$@") ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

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
    windows-x86)
      command -v i686-w64-mingw32-g++-posix >/dev/null \
        || { echo "i686-w64-mingw32-g++-posix (g++-mingw-w64-i686-posix)"; return; }
      command -v i686-w64-mingw32-dlltool >/dev/null \
        || { echo "i686-w64-mingw32-dlltool (binutils-mingw-w64-i686)"; return; }
      [ -f /usr/src/googletest/CMakeLists.txt ] || { echo "/usr/src/googletest (googletest)"; return; }
      command -v wine >/dev/null || { echo "wine (wine)"; return; }
      [ -x /usr/lib/wine/wine ] || { echo "the 32-bit wine loader (wine32:i386)"; return; }
      ;;
    *)
      echo "no such leg: $leg" >&2
      exit 2
      ;;
  esac
}

passed=()
failed=()
skipped=()
for leg in "${legs[@]}"; do
  missing=$(missing_tool "$leg")
  if [ -n "$missing" ]; then
    if $in_ci; then
      echo "FAIL $leg: missing $missing"
      failed+=("$leg")
    else
      echo "SKIP $leg: missing $missing; install that Debian package to run this leg"
      skipped+=("$leg")
    fi
    continue
  fi
  echo "== $leg =="
  # The sanitizer leg runs the native suites only: a JVM cannot load a library built with them.
  targets=()
  tests=()
  if [ "$leg" = asan ]; then
    targets=(--target riza_conformance riza_faults)
    tests=(-R '^(conformance|faults\.sweep)$')
  fi
  if cmake --preset "$leg" &&
     cmake --build --preset "$leg" -j "$jobs" "${targets[@]}" &&
     ctest --preset "$leg" -j "$jobs" "${tests[@]}"; then
    passed+=("$leg")
  else
    failed+=("$leg")
  fi
done

echo "legs passed: ${passed[*]:-none}; failed: ${failed[*]:-none}; skipped: ${skipped[*]:-none}"
[ ${#failed[@]} -eq 0 ]
