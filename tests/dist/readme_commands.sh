#!/usr/bin/env bash
# tests/dist/readme_commands.sh BUILD: runs the Linux command blocks of the README that ships in
# the linux-x86_64 archive (its indented blocks), verbatim but for the paths, as a user with the
# release alone: in an empty directory that holds the release's archives and its Maven repository
# (maven/), with nothing but PATH (JDK 17 first), HOME and SERVICES (the kit's lib directory) in
# the environment. All blocks run in one shell, in their order, each from that directory:
#   - a block whose lines start with "$ " is a command and what it prints: the output must be the
#     lines that follow, exactly, and its status 1 when the last says "result: fix first", else 0;
#   - a block right after a paragraph ending "prints, among Maven's own lines:" (or "prints:")
#     holds lines that the block before it must have printed;
#   - "set ..." blocks are for Windows, "<...>" blocks are XML, a block with "[" is a usage
#     synopsis and "make ..." runs in the source tree: none of those runs;
#   - every other block runs as it stands, and must succeed.
# In the text, <version> is the version, /path/to/riza_ra-<version>-linux-x86_64 the unpacked
# archive, /path/to/java the java on PATH, /usr/lib/jvm/java-17-openjdk-amd64 that java's home,
# /home/me/riza the release's directory, src/my/App.java a program of the user's own
# (tests/dist/App.java). Prints what it did with each block and
# every fault; the exit status is 1 when there was any.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: readme_commands.sh BUILD}" && pwd)
. "$build/linux-x86_64/riza-config.sh" || exit 1
version=$RIZA_VERSION
work=$build/dist-check/readme-commands
rm -rf "$work"
mkdir -p "$work"
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT
for file in "$build"/dist/riza_ra-*; do
    ln -s "$file" "$user/"
done
ln -s "$build/dist/maven" "$user/maven"
mkdir -p "$user/src/my"
cp "$root/tests/dist/App.java" "$user/src/my/App.java"
readme=$work/README.md
tar -xzOf "$build/dist/riza_ra-$version-linux-x86_64.tar.gz" "riza_ra-$version-linux-x86_64/README.md" >"$readme"

faults=0
fail() {
    echo "FAIL $*"
    faults=$((faults + 1))
}

# The blocks, each into block-<n>.txt (unindented, paths substituted), and the paragraph line
# before it into block-<n>.before.
awk -v dir="$work" -v user="$user" -v version="$version" -v jdk="$RIZA_JDK_HOME" '
    function substitute(line) {
        gsub(/\/path\/to\/riza_ra-<version>-linux-x86_64/, user "/riza_ra-<version>-linux-x86_64", line)
        gsub(/\/path\/to\/java/, jdk "/bin/java", line)
        gsub(/\/usr\/lib\/jvm\/java-17-openjdk-amd64/, jdk, line)
        gsub(/\/home\/me\/riza/, user, line)
        gsub(/<version>/, version, line)
        return line
    }
    /^    / && previous == "" { n++; file = dir "/block-" n ".txt"; print before > (dir "/block-" n ".before") }
    /^    / && file != "" { print substitute(substr($0, 5)) > file; previous = $0; next }
    { file = ""; if ($0 != "") before = $0; previous = $0 }
' "$readme"

script=$work/commands.sh
echo 'set -e' >"$script"
ran=()
n=0
while [ -f "$work/block-$((n + 1)).txt" ]; do
    n=$((n + 1))
    block=$work/block-$n.txt
    first=$(head -n 1 "$block" | sed 's/^ *//')
    case "$first" in
        'set '*) echo "block $n: for Windows, not run"; continue ;;
        '<'*) echo "block $n: XML, not run"; continue ;;
        'make '*) echo "block $n: a command of the source tree, not run"; continue ;;
        *'['*) echo "block $n: a usage synopsis, not run"; continue ;;
    esac
    if grep -qE 'prints(, among [^:]*)?:$' "$work/block-$n.before"; then
        echo "block $n: lines that block $((n - 1)) prints"
        ran+=("$n:lines")
        continue
    fi
    if [ "${first:0:2}" = '$ ' ]; then
        grep '^\$ ' "$block" | cut -c3- >"$work/block-$n.command"
        grep -v '^\$ ' "$block" | grep -v '^$' >"$work/block-$n.expected"
        command=$work/block-$n.command
        echo "block $n: a command and its output, run"
        ran+=("$n:output")
    else
        command=$block
        echo "block $n: run"
        ran+=("$n:run")
    fi
    if grep -q '^ *mvn ' "$command" && ! command -v mvn >/dev/null; then
        if [ "${CI:-}" = true ]; then
            fail "block $n needs mvn (Debian package maven); CI runs every block"
        else
            echo "block $n: not run: no mvn (Debian package maven)"
        fi
        ran=("${ran[@]:0:${#ran[@]}-1}")
        continue
    fi
    printf 'cd %q\nexec >%q 2>&1\n' "$user" "$work/block-$n.log" >>"$script"
    if [ "$command" = "$block" ]; then
        cat "$command" >>"$script"
    else
        # A command shown with its output may fail: its status is read with the output.
        { echo 'set +e'; cat "$command"; printf 'echo $? >%q\nset -e\n' "$work/block-$n.status"; } >>"$script"
    fi
    printf '\necho "block %d: done" >%q\n' "$n" "$work/block-$n.done" >>"$script"
done

# Maven takes its home, and an empty local repository in it, from user.home.
env -i PATH="$RIZA_JDK_HOME/bin:/usr/bin:/bin" HOME="$user" SERVICES="$user/riza_ra-$version-standins-linux-x86_64/lib" \
    MAVEN_OPTS="-Duser.home=$user" bash "$script"
for entry in "${ran[@]}"; do
    n=${entry%%:*}
    case "${entry#*:}" in
        lines)
            while IFS= read -r line; do
                grep -qxF -- "$line" "$work/block-$((n - 1)).log" 2>/dev/null ||
                    fail "block $((n - 1)) did not print '$line' (block $n)"
            done <"$work/block-$n.txt"
            ;;
        *)
            if [ ! -f "$work/block-$n.log" ]; then
                fail "block $n did not run: a block before it failed"
            elif [ ! -f "$work/block-$n.done" ]; then
                fail "block $n failed: $(tail -n 20 "$work/block-$n.log" 2>/dev/null)"
            elif [ "${entry#*:}" = output ]; then
                if ! diff -u "$work/block-$n.expected" "$work/block-$n.log" >"$work/block-$n.diff"; then
                    fail "block $n printed other lines than the README shows:"
                    cat "$work/block-$n.diff"
                fi
                # The load check exits 1 when its last line says what to fix first, else 0.
                status=0
                tail -n 1 "$work/block-$n.expected" | grep -q '^result: fix first' && status=1
                [ "$(cat "$work/block-$n.status")" = "$status" ] ||
                    fail "block $n exited with status $(cat "$work/block-$n.status"), not $status"
            fi
            ;;
    esac
done
[ "$faults" -eq 0 ]
