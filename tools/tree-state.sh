#!/usr/bin/env bash
# tools/tree-state.sh: the state of the checkout's sources, as the first lines of a leg's stamp
# (tools/legs.sh writes them before its tests, tools/dist.sh compares them before it packs):
#   commit=<the commit checked out>
#   tree=<the tree object of the tracked files as they are now, uncommitted changes included>
#   clean=yes|no   (no: a tracked file differs from the commit, or an untracked one is there)
set -euo pipefail
cd "$(dirname "$0")/.."
index=$(mktemp)
trap 'rm -f "$index"' EXIT
# A private index: the checkout's own is left alone.
GIT_INDEX_FILE=$index git read-tree HEAD
GIT_INDEX_FILE=$index git add -u
echo "commit=$(git rev-parse HEAD)"
echo "tree=$(GIT_INDEX_FILE=$index git write-tree)"
if [ -z "$(git status --porcelain)" ]; then echo clean=yes; else echo clean=no; fi
