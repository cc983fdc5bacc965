#!/usr/bin/env bash
# tools/fuzz-merge.sh [BUILD]: folds what the campaigns found (BUILD/fuzz/tests/fuzz/found) into
# tests/fuzz/corpus, keeping only the inputs that add coverage to the seeds and to each other.
# The seeds are written anew into the build first (the test fuzz.seeds); the corpus is rewritten.
# Needs the fuzz preset's build (make fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
build_root=$(realpath -m "${1:-${BUILD:-build}}")
dir=$build_root/fuzz/tests/fuzz
fuzz=$dir/riza_fuzz
merged=$dir/merged
ctest --test-dir "$build_root/fuzz" -R '^fuzz\.seeds$' --no-tests=error --output-on-failure >"$dir/seeds.log" 2>&1 ||
  { cat "$dir/seeds.log"; exit 1; }
rm -rf "$merged"
mkdir -p "$merged"
# The seeds go in first, so that an input is kept only for what they do not already reach.
cp "$dir"/seeds/* "$merged/"
LD_LIBRARY_PATH=$build_root/fuzz/doubles ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
  "$fuzz" -merge=1 -rss_limit_mb=2048 -timeout=20 "$merged" tests/fuzz/corpus "$dir/found" \
  >"$merged.log" 2>&1 || { tail -20 "$merged.log"; exit 1; }
rm -f tests/fuzz/corpus/*
mkdir -p tests/fuzz/corpus
# What the merge added is named by its hash; the seeds keep their names.
find "$merged" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -exec cp {} tests/fuzz/corpus/ \;
echo "fuzz corpus: $(find tests/fuzz/corpus -type f | wc -l) inputs beside $(find "$dir/seeds" -type f | wc -l) seeds"
