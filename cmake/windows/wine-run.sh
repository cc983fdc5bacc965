#!/bin/sh
# Runs a Windows console program under wine, headless: wine-run.sh PREFIX PROGRAM [ARGS...]
#
# The prefix may be shared by several build trees. Its first start takes a while, so it is made once, under a
# lock, before the first program runs; tests started in parallel wait for it instead of racing
# to create it.
#
# The Linux legs choose the service libraries (doubles or stand-ins) through LD_LIBRARY_PATH;
# here the same directories go onto WINEPATH, which wine searches like PATH for DLLs.
set -eu

prefix=$1
shift

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No mono or gecko installer dialogs; console programs need no display.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# wine leaves its server's directory behind in TMPDIR: every program of this prefix keeps it
# beside the prefix, where they all find the same server.
export TMPDIR="$prefix.tmp"
mkdir -p "$prefix" "$TMPDIR"
(
  flock 9
  if [ ! -e "$prefix/.ready" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait
    if [ ! -d "$prefix/drive_c/windows" ]; then
      echo "wine-run.sh: wine could not create the prefix $prefix" >&2
      exit 1
    fi
    : >"$prefix/.ready"
  fi
) 9>"$prefix.lock"

if [ -n "${LD_LIBRARY_PATH:-}" ]; then
  winepath=""
  old_ifs=$IFS
  IFS=:
  for dir in $LD_LIBRARY_PATH; do
    [ -n "$dir" ] && winepath="${winepath:+$winepath;}Z:$dir"
  done
  IFS=$old_ifs
  export WINEPATH="$winepath${WINEPATH:+;$WINEPATH}"
fi

exec wine "$@"
