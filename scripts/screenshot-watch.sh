#!/usr/bin/env bash
# Takes a PNG screenshot of the watched folders' dialog under Xvfb as a user
# meets it: two folders watched by the background instance, one folder that
# is gone, and the watch's latest renames (a Mac's names that arrived in a
# shared folder). Writes docs/screenshot-watch.png, or the path given.
#   screenshot-watch.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot-watch.png}"

./scripts/setup-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null

work=$(mktemp -d /tmp/velmora-shot-XXXXXX)
trap 'pkill -f "^$PWD/build/release/bin/velmora --background" || true; rm -rf "$work"' EXIT
mkdir -p "$work/home/Nextcloud/共有" "$work/home/ダウンロード" "$work/runtime"
chmod 700 "$work/runtime"
python3 - "$work/home/Nextcloud/共有" <<'PY'
import os, sys, unicodedata
for name in ["企画書ドラフト.docx", "デザイン案/ロゴ.png", "議事録 2026-12.pdf", "데이터 분석.xlsx"]:
    path = os.path.join(sys.argv[1], unicodedata.normalize("NFD", name))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "w").close()
PY
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/velmora"
cat > "$XDG_CONFIG_HOME/velmora/velmora.ini" <<CONF
[Watch]
Count=3
Folder0=$work/home/Nextcloud
Folder1=$work/home/ダウンロード
Folder2=$work/home/USB メモリ
Paused=0
CONF
xvfb-run --auto-servernum --server-args="-screen 0 1024x700x24" bash -c '
    set -euo pipefail
    export QT_QPA_PLATFORM=xcb LANGUAGE=ja
    # The background instance watches; its first look renames what is there.
    "$2" --background 2>/dev/null &
    for _ in $(seq 100); do
        ls "$3" | grep -q "企画書" && [ -e "$3/$(printf "\xe4\xbc\x81\xe7\x94\xbb\xe6\x9b\xb8\xe3\x83\x89\xe3\x83\xa9\xe3\x83\x95\xe3\x83\x88.docx")" ] && break
        sleep 0.1
    done
    sleep 1
    "$2" --watched-folders &
    app=$!
    for _ in $(seq 50); do
        id=$(xwininfo -root -tree | awk "/\"監視するフォルダー\"/ {print \$1; exit}")
        [ -n "$id" ] && break
        sleep 0.2
    done
    sleep 1
    import -window "$id" "$1"
    kill "$app"
' _ "$out" "$PWD/build/release/bin/velmora" "$work/home/Nextcloud/共有"
echo "wrote $out"
