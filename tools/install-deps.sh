#!/usr/bin/env bash
# Installs the Debian packages a goal needs, when they are missing.
# As root it runs apt-get itself; otherwise it prints the exact command and fails.
#   tools/install-deps.sh build|test|demo|dist|bench|fuzz
set -euo pipefail

goal=${1:-test}

base=(cmake g++ make openjdk-17-jdk-headless)
test_pkgs=(zip unzip libxml2-utils googletest libgtest-dev junit5 valgrind clang libclang-rt-14-dev
           g++-multilib openjdk-17-jdk-headless:i386
           g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 maven
           libmaven-resources-plugin-java libmaven-compiler-plugin-java libexec-maven-plugin-java)
# make dist runs the tests of a leg that has no passing run on the commit, so it needs theirs.
dist_pkgs=(zip unzip libxml2-utils googletest libgtest-dev junit5 valgrind g++-multilib
           openjdk-17-jdk-headless:i386 g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64)
bench_pkgs=(libjna-java gnuplot-nox g++-multilib openjdk-17-jdk-headless:i386)
fuzz_pkgs=(clang libclang-rt-14-dev googletest libgtest-dev)

case "$goal" in
  build) wanted=("${base[@]}") ;;
  demo)  wanted=("${base[@]}") ;;
  test)  wanted=("${base[@]}" "${test_pkgs[@]}") ;;
  dist)  wanted=("${base[@]}" "${dist_pkgs[@]}") ;;
  bench) wanted=("${base[@]}" "${bench_pkgs[@]}") ;;
  fuzz)  wanted=("${base[@]}" "${fuzz_pkgs[@]}") ;;
  *) echo "usage: $0 build|test|demo|dist|bench|fuzz" >&2; exit 2 ;;
esac

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for pkg in "${wanted[@]}"; do
  installed "$pkg" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

needs_i386=false
for pkg in "${missing[@]}"; do
  case "$pkg" in *:i386) needs_i386=true ;; esac
done

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  if $needs_i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "  sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  else
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  fi
  exit 1
fi

echo "Installing missing Debian packages: ${missing[*]}"
if $needs_i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
