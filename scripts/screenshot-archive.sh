#!/usr/bin/env bash
# Takes a PNG screenshot of the archives' window under Xvfb as a user meets
# it: a zip file made on a Mac (decomposed names, the Finder's __MACOSX/ and
# ._ files) handed to the window on its command line, listed beside its
# entries' right names. Writes docs/screenshot-archive.png, or the path given.
#   screenshot-archive.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot-archive.png}"

./scripts/setup-deps.sh test
cmake --preset werror >/dev/null
cmake --build --preset werror --target velmora >/dev/null

work=$(mktemp -d /tmp/velmora-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 - "$work/見積.zip" <<'PY'
import sys, unicodedata, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    for name in ["資料/", "資料/見積書 ドラフト.xlsx", "資料/デザイン案/ロゴ.png", "議事録 2026-12.pdf",
                 "データ 분석.csv", "__MACOSX/", "__MACOSX/資料/._見積書 ドラフト.xlsx"]:
        archive.writestr(unicodedata.normalize("NFD", name), b"" if name.endswith("/") else b"contents")
PY
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run --auto-servernum --server-args="-screen 0 1024x700x24" bash -c '
    set -euo pipefail
    export QT_QPA_PLATFORM=xcb LANGUAGE=ja
    "$2" "$3" &
    app=$!
    for _ in $(seq 50); do
        id=$(xwininfo -root -tree | awk "/\"ZIP ファイルの中の名前\"/ {print \$1; exit}")
        [ -n "$id" ] && break
        sleep 0.2
    done
    sleep 1
    import -window "$id" "$1"
    kill "$app"
' _ "$out" "$PWD/build/test/bin/velmora" "$work/見積.zip"
echo "wrote $out"
