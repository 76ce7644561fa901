#!/usr/bin/env bash
# A drag from a Windows program (DoDragDrop, as Explorer starts one) onto the
# Windows window, both under wine: the dropped `café.` (decomposed, with its
# trailing dot) arrives exactly, is renamed, and the look-alike `café` beside
# it (decomposed, no dot) is left as it was. A drag from an X program cannot
# show this: wine's own conversion of its Unix path drops the trailing dot.
#   windows-drop-under-wine.sh <windows_drag_source.exe> <windows_drop_window.exe> <windows_own_state.exe>
# Run inside an X server (xvfb-run) with the wine of scripts/wine-env.sh; the
# window's journals go to a state folder of the script's own.
set -euo pipefail
drag_source=$1
drop_window=$2
own_state=$3

if ! command -v xdotool >/dev/null; then
    echo "SKIPPED: needs xdotool to move the pointer"
    exit 0
fi

work=$(mktemp -d /tmp/velmora-windows-drop-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
decomposed=$(printf 'cafe\xcc\x81')   # e + U+0301
composed=$(printf 'caf\xc3\xa9')      # U+00E9
mkdir "$work/files"
echo dotted > "$work/files/$decomposed."
echo plain > "$work/files/$decomposed"
dropped="Z:$(printf '%s' "$work/files/$decomposed." | tr / '\\')"

source "$(dirname "$0")/../xdnd/pointer-drag.sh"

"${VELMORA_WINE%/*}/wineserver" -k 2>/dev/null || true
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
mkdir "$work/state"
"$VELMORA_WINE" "$own_state" "$(winpath "$work/state")" "$(winpath "$(realpath "$drop_window")")" 1 run \
    >"$work/target.out" &
target=$!
read -r word tx ty <<<"$(line_of "$work/target.out" ready)"
[ "$word" = ready ] || fail "the window did not start"
"$VELMORA_WINE" "$drag_source" "$dropped" >"$work/source.out" &
dragger=$!
read -r word sx sy <<<"$(line_of "$work/source.out" ready)"
[ "$word" = ready ] || fail "the drag source did not start"

drag_pointer "$sx" "$sy" "$tx" "$ty"

wait "$dragger" || true
wait "$target" || true
tr -d '\r' < "$work/source.out"
tr -d '\r' < "$work/target.out"
grep -q "^drop done" "$work/source.out" || fail "the drag source saw no drop"
listed=$(grep "^entry " "$work/target.out" | tr -d '\r')
[ "$listed" = "entry $dropped" ] || fail "the window listed '$listed', expected 'entry $dropped'"
grep -q "^run ended" "$work/target.out" || fail "the run did not end"
[ "$(cat "$work/files/$composed." 2>/dev/null)" = dotted ] || fail "the dropped file was not renamed to its NFC name"
[ "$(cat "$work/files/$decomposed" 2>/dev/null)" = plain ] || fail "the look-alike beside it changed"
[ "$(ls "$work/files" | wc -l)" -eq 2 ] || fail "the folder holds: $(ls "$work/files")"
echo "PASSED: a DoDragDrop drop of '$decomposed.' kept its dot, was renamed, and '$decomposed' was left alone"
