#!/usr/bin/env bash
# Takes a PNG screenshot of the Windows window's watched folders' dialog
# under wine and Xvfb, as on Linux: two folders watched by Velmora.exe
# --background, one folder that is gone, and the watch's latest renames (a
# Mac's names that arrived in a shared folder). Writes
# docs/screenshot-windows-watch.png, or the path given.
#   screenshot-windows-watch.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot-windows-watch.png}"

./scripts/setup-deps.sh test
./scripts/build-windows.sh >/dev/null

work=$(mktemp -d /tmp/velmora-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Nextcloud/共有" "$work/Downloads"
python3 - "$work/Nextcloud/共有" <<'PY'
import os, sys, unicodedata
for name in ["企画書ドラフト.docx", "デザイン案/ロゴ.png", "議事録 2026-12.pdf", "데이터 분석.xlsx"]:
    path = os.path.join(sys.argv[1], unicodedata.normalize("NFD", name))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "w").close()
PY

source scripts/wine-env.sh
trap 'velmora_wine_cleanup; rm -rf "$work"' EXIT
windows() { printf 'Z:%s' "${1//\//\\}"; }
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
xvfb-run --auto-servernum --server-args="-screen 0 1024x700x24" bash -c '
    set -euo pipefail
    "${VELMORA_WINE%/*}/wineserver" -k || true
    for face in Tahoma "MS Shell Dlg"; do
        "$VELMORA_WINE" reg.exe add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v "$face" /d "Noto Sans CJK JP" /f >/dev/null
    done
    key="HKCU\\Software\\Velmora"
    "$VELMORA_WINE" reg.exe delete "$key" /f >/dev/null 2>&1 || true
    "$VELMORA_WINE" reg.exe add "$key" /v "Watch/Count" /d 3 /f >/dev/null
    "$VELMORA_WINE" reg.exe add "$key" /v "Watch/Folder0" /d "$2" /f >/dev/null
    "$VELMORA_WINE" reg.exe add "$key" /v "Watch/Folder1" /d "$3" /f >/dev/null
    "$VELMORA_WINE" reg.exe add "$key" /v "Watch/Folder2" /d "E:\\USB" /f >/dev/null
    "$VELMORA_WINE" reg.exe add "$key" /v "Watch/Paused" /d 0 /f >/dev/null
    xdotool mousemove 1020 696
    # The background instance watches; its first look renames what is there.
    "$VELMORA_WINE" build/windows/bin/Velmora.exe --background &
    for _ in $(seq 150); do
        [ "$(find "$4" -name "*.docx" -newer "$4" | wc -l)" -gt 0 ] && \
            ls "$4" | python3 -c "import sys,unicodedata; sys.exit(0 if all(unicodedata.is_normalized(\"NFC\", l.strip()) for l in sys.stdin) else 1)" && break
        sleep 0.2
    done
    sleep 2
    "$VELMORA_WINE" build/windows/bin/Velmora.exe --watched-folders &
    id=
    for _ in $(seq 100); do
        id=$(xwininfo -root -tree | awk "/\"監視するフォルダー\"/ {print \$1; exit}")
        [ -n "$id" ] && break
        sleep 0.2
    done
    sleep 2
    import -window "$id" "$1"
    "${VELMORA_WINE%/*}/wineserver" -k || true
' shot "$out" "$(windows "$work/Nextcloud")" "$(windows "$work/Downloads")" "$work/Nextcloud/共有"
echo "wrote $out"
