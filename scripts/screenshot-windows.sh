#!/usr/bin/env bash
# Takes a PNG screenshot of the Windows window under wine and Xvfb, with the
# same Mac-written names as the Linux screenshot, after a run. Writes
# docs/screenshot-windows.png, or the path given; in Japanese, or in the
# language given (ja, ko or en), which wine takes from the locale.
#   screenshot-windows.sh [OUT] [LANGUAGE]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot-windows.png}"
case "${2:-ja}" in
  ja) locale=ja_JP.UTF-8 ;;
  ko) locale=ko_KR.UTF-8 ;;
  en) locale=en_US.UTF-8 ;;
  *) echo "usage: $0 [OUT] [ja|ko|en]" >&2; exit 2 ;;
esac

./scripts/setup-deps.sh test
./scripts/build-windows.sh >/dev/null

work=$(mktemp -d /tmp/velmora-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 - "$work/Mac-Export" <<'PY'
import os, sys, unicodedata
root = sys.argv[1]
names = ["がっこうの写真", "プレゼンテーション資料.key", "데이터 분석 보고서.pdf", "Café Résumé.docx",
         "ぱぴぷぺぽ.txt", "Ångström measurements.csv", "한국어 노트.md", "Crème brûlée recipe.pages", "README.txt"]
os.makedirs(root)
for name in names:
    open(os.path.join(root, unicodedata.normalize("NFD", name)), "w").close()
open(os.path.join(root, unicodedata.normalize("NFC", "ぱぴぷぺぽ.txt")), "w").close()
PY

source scripts/wine-env.sh
# wine-env.sh sets its own clean-up on exit: ours runs with it.
trap 'velmora_wine_cleanup; rm -rf "$work"' EXIT

paths=()
while IFS= read -r -d '' name; do
    [ "$name" = "$work/Mac-Export" ] || paths+=("Z:${name//\//\\}")
done < <(find "$work/Mac-Export" -mindepth 1 -maxdepth 1 -print0 | sort -z)

export VELMORA_SHOT_DONE="$work/done" LANG="$locale" LC_ALL="$locale"
xvfb-run --auto-servernum --server-args="-screen 0 1024x640x24" bash -c '
    set -euo pipefail
    # Wine makes its desktop with the first window: this one has the X server.
    "${VELMORA_WINE%/*}/wineserver" -k || true
    # Wine'"'"'s own UI font has no Japanese; Windows links one in, here Noto does.
    for face in Tahoma "MS Shell Dlg"; do
        "$VELMORA_WINE" reg.exe add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v "$face" /d "Noto Sans CJK JP" /f >/dev/null
    done
    # And a face with the check mark behind it, as Windows links Segoe UI Symbol.
    "$VELMORA_WINE" reg.exe add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink" \
        /v "Noto Sans CJK JP" /t REG_MULTI_SZ /d "DejaVuSans.ttf,DejaVu Sans" /f >/dev/null
    # The pointer away from the window: a row under it would show its tip.
    xdotool mousemove 1020 636
    coproc show { "$VELMORA_WINE" build/windows/tests/windows_screenshot_window.exe "Z:${VELMORA_SHOT_DONE//\//\\}" "${@:2}"; }
    read -r ready <&"${show[0]}"
    sleep 1
    id=$(xwininfo -root -tree | awk "/\"Velmora\"/ {print \$1; exit}")
    import -window "$id" "$1"
    touch "$VELMORA_SHOT_DONE"
    wait
' shot "$out" "${paths[@]}"
echo "wrote $out"
