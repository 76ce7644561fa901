#!/usr/bin/env bash
# velmora-cli.exe under wine on a file system that takes a name's two
# spellings for one name (our FUSE file system, as shares served by macOS
# behave): a decomposed file and folder take their NFC spelling through a
# fresh name of ours, and nothing of ours is left.
#   one-name-under-wine.sh <one-name-fs> <velmora-cli.exe> <windows_own_state.exe>
# Run with the wine of scripts/wine-env.sh, as root (FUSE mounts); the
# run's journal goes to a state folder of the script's own.
set -euo pipefail
one_name_fs=$1
cli=$2
own_state=$3

if [ ! -w /dev/fuse ]; then
    echo "SKIPPED: /dev/fuse is not available"
    exit 0
fi
work=$(mktemp -d /tmp/velmora-one-name-XXXXXX)
mkdir "$work/backing" "$work/mnt"
if ! "$one_name_fs" "$work/backing" "$work/mnt"; then
    rm -rf "$work"
    echo "SKIPPED: the FUSE file system could not be mounted here"
    exit 0
fi
trap 'fusermount3 -u "$work/mnt" 2>/dev/null || umount -l "$work/mnt"; rm -rf "$work"' EXIT

decomposed=$(printf 'cafe\xcc\x81')   # e + U+0301
composed=$(printf 'caf\xc3\xa9')      # U+00E9
echo file > "$work/mnt/$decomposed.txt"
mkdir "$work/mnt/d$decomposed"
echo inner > "$work/mnt/d$decomposed/inner"
[ -e "$work/mnt/$composed.txt" ] || { echo "FAILED: the mount tells the two spellings apart"; exit 1; }

winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
status=0
mkdir "$work/state"
"$VELMORA_WINE" "$own_state" "$(winpath "$work/state")" "$(winpath "$(realpath "$cli")")" \
    --json "$(winpath "$work/mnt/$decomposed.txt")" "$(winpath "$work/mnt/d$decomposed")" \
    > "$work/out" 2>&1 || status=$?
tr -d '\r' < "$work/out"
[ "$status" -eq 0 ] || { echo "FAILED: velmora-cli.exe ended with $status"; exit 1; }
names=$(ls "$work/backing" | sort | tr '\n' ' ')
expected=$(printf '%s\n' "$composed.txt" "d$composed" | sort | tr '\n' ' ')
[ "$names" = "$expected" ] || { echo "FAILED: stored names are '$names', expected '$expected'"; exit 1; }
[ "$(cat "$work/backing/$composed.txt")" = file ] || { echo "FAILED: the file's content changed"; exit 1; }
[ "$(cat "$work/backing/d$composed/inner")" = inner ] || { echo "FAILED: the folder's content changed"; exit 1; }
echo "one-name file system under wine: both entries took their NFC spelling"
