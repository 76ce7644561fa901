#!/usr/bin/env bash
# velmora-cli.exe under wine on names only Linux can make, and on paths
# longer than the plain Windows form allows:
#   - a name holding a newline, which no Windows path may spell, is named in
#     its own error line, and the rest of its folder (a sibling, and a
#     folder beside it with what it holds) is still walked and renamed;
#   - a decomposed name over 400 characters deep in a tree is renamed (the
#     walk reaches it in the extended form).
#   linux-names-under-wine.sh <velmora-cli.exe> <windows_own_state.exe>
# Run with the wine of scripts/wine-env.sh; the run's journal goes to a
# state folder of the script's own.
set -euo pipefail
cli=$1
own_state=$2

work=$(mktemp -d /tmp/velmora-linux-names-XXXXXX)
trap 'rm -rf "$work"' EXIT
e=$(printf 'e\xcc\x81')        # e + U+0301
composed=$(printf '\xc3\xa9')  # U+00E9
fail() { echo "FAILED: $*"; exit 1; }
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

tree="$work/tree"
mkdir -p "$tree/sub"
newline="new
line$e"
touch "$tree/$newline" "$tree/caf$e" "$tree/sub/b$e"
deep="$tree"
for i in 1 2 3 4 5 6 7; do deep="$deep/$(printf 'f%.0s' $(seq 1 50))$i"; done
mkdir -p "$deep/d$e"
echo deep > "$deep/d$e/x$e.txt"

status=0
mkdir "$work/state"
"$VELMORA_WINE" "$own_state" "$(winpath "$work/state")" "$(winpath "$(realpath "$cli")")" -r "$(winpath "$tree")" \
    > "$work/out" 2>&1 || status=$?
tr -d '\r' < "$work/out" | tee "$work/shown"
[ "$status" -eq 1 ] || fail "velmora-cli.exe ended with $status, expected 1 (one name refused)"

# The refused name is named in full (its newline written "\n"), in its own
# error line, not its folder.
grep -qF "\\tree\\new\\nline$e" "$work/shown" || fail "no line names the name with the newline"
grep -q "^ERROR:.*\\\\tree\\\\new\\\\nline$e\$" "$work/shown" || fail "the name with the newline has no error line"
grep -qE "^ERROR:.*tree$" "$work/shown" && fail "the whole folder was refused"
[ -e "$tree/$newline" ] || fail "the name with the newline changed"

for renamed in "$tree/caf$composed" "$tree/sub/b$composed" "$deep/d$composed/x$composed.txt"; do
    [ -e "$renamed" ] || fail "not renamed: ${renamed#$work/}"
done
[ "$(cat "$deep/d$composed/x$composed.txt")" = deep ] || fail "the deep file's content changed"
# Nothing else appeared (no name of ours left behind), nothing went.
count=$(find "$tree" -printf . | wc -c)
[ "$count" -eq 14 ] || { find "$tree"; fail "the tree holds $count entries, not 14"; }
echo "Linux names under wine: the newline name is named, its siblings and a ${#deep}-character path renamed"
