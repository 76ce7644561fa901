#!/usr/bin/env bash
# Takes a PNG screenshot of Velmora's window under Xvfb: docs/screenshot.png,
# or the path given. Builds the program first if needed.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot.png}"

./scripts/setup-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null

xvfb-run --auto-servernum --server-args="-screen 0 1024x640x24" bash -c '
    set -euo pipefail
    QT_QPA_PLATFORM=xcb ./build/release/bin/velmora &
    app=$!
    for _ in $(seq 50); do
        id=$(xwininfo -root -tree | awk "/\"Velmora\"/ && /648x334/ {print \$1; exit}")
        [ -n "$id" ] && break
        sleep 0.2
    done
    sleep 1
    import -window "$id" "$1"
    kill "$app"
' _ "$out"
echo "wrote $out"
