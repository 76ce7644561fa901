#!/usr/bin/env bash
# A drag from an X program (our Qt drag source) onto the Windows window
# running under wine: wine turns the XDND drop into an OLE drop. Checks that
# both decomposed names arrive as the paths the window lists, and that the
# source was told Copy (1), never Move.
#   wine-drop-test.sh <drag_source> <windows_drop_window.exe> <windows_own_state.exe>
# Run inside an X server (xvfb-run) with the wine of scripts/wine-env.sh; the
# window keeps what it journals in a state folder of the script's own.
set -euo pipefail
source_program=$1
drop_window=$2
own_state=$3

if ! command -v xdotool >/dev/null; then
    echo "SKIPPED: needs xdotool to move the pointer"
    exit 0
fi

work=$(mktemp -d /tmp/velmora-drop-XXXXXX)
trap 'rm -rf "$work"' EXIT
first="$work/$(printf 'か\xe3\x82\x99.txt')"      # か + U+3099
second="$work/$(printf 'cafe\xcc\x81')"            # e + U+0301
touch "$first" "$second"
uri() { python3 -c 'import sys, urllib.parse; print("file://" + urllib.parse.quote(sys.argv[1]))' "$1"; }

source "$(dirname "$0")/pointer-drag.sh"

# Wine makes its desktop with its first window, on this X server.
"${VELMORA_WINE%/*}/wineserver" -k 2>/dev/null || true
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
mkdir "$work/state"
"$VELMORA_WINE" "$own_state" "$(winpath "$work/state")" "$(winpath "$(realpath "$drop_window")")" 2 \
    >"$work/target.out" &
target=$!
read -r word tx ty <<<"$(line_of "$work/target.out")"
[ "$word" = ready ] || { echo "the window did not start" >&2; exit 1; }

QT_QPA_PLATFORM=xcb "$source_program" "$(uri "$first")" "$(uri "$second")" >"$work/source.out" 2>/dev/null &
dragger=$!
read -r word sx sy <<<"$(line_of "$work/source.out")"
[ "$word" = ready ] || { echo "the drag source did not start" >&2; exit 1; }

drag_pointer "$sx" "$sy" "$tx" "$ty"

wait "$dragger" || true
wait "$target" || true
said=$(sed -n 2p "$work/source.out")
listed=$(tail -n +2 "$work/target.out" | tr -d '\r')

expected_first="entry Z:$(echo "$first" | tr / '\\')"
expected_second="entry Z:$(echo "$second" | tr / '\\')"
status=0
[ "$said" = "drop result: 1" ] || { echo "the source was told: '$said', expected 'drop result: 1' (Copy)"; status=1; }
grep -qxF "$expected_first" <<<"$listed" || { echo "missing: $expected_first"; status=1; }
grep -qxF "$expected_second" <<<"$listed" || { echo "missing: $expected_second"; status=1; }
echo "$listed"
[ $status -eq 0 ] && echo "PASSED: a drop from an X program reached the Windows window as a copy"
exit $status
