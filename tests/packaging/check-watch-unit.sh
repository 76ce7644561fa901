#!/bin/sh
# The watch's user unit as systemd reads it: `systemd-analyze verify` on an
# instance, with ExecStart pointed at the velmora-cli just built (the
# installed path is not there in a build tree), and the instance's folder
# as the command line it runs.
set -eu
unit=$1
cli=$2
if ! command -v systemd-analyze >/dev/null 2>&1; then
    echo "SKIP: systemd-analyze is not installed here"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|/usr/bin/velmora-cli|$cli|" "$unit" >"$work/velmora-watch@.service"
cd "$work"
instance="velmora-watch@$(systemd-escape --path /srv/sync).service"
out=$(systemd-analyze verify --man=no "$instance" 2>&1) || { echo "$out"; exit 1; }
if [ -n "$out" ]; then
    echo "$out"
    exit 1
fi
# Sandboxed: rated as a service of the system's would be (at most 2.0; the offline
# analysis knows no user manager, so it counts the missing User= against it;
# the unit runs as its user).
if systemd-analyze security --help 2>&1 | grep -q -- '--offline'; then
    rated=$(systemd-analyze security --offline=yes --threshold=20 --no-pager "$work/velmora-watch@.service" 2>&1) ||
        { echo "$rated"; exit 1; }
    echo "$rated" | tail -n 1
fi
grep -q '^ExecStart=.* --watch %f$' "$work/velmora-watch@.service"
grep -q '^Restart=on-failure$' "$work/velmora-watch@.service"
# Started when the watch says it watches, not when the program starts.
grep -q '^Type=notify$' "$work/velmora-watch@.service"
echo "velmora-watch@.service: verified"
