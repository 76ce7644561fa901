#!/usr/bin/env bash
# Takes a PNG screenshot of Velmora's window under Xvfb as a user meets it:
# a folder copied from a Mac (Japanese, Korean and accented Latin names
# written decomposed) added with its subfolders, the changed characters
# marked, and a run just finished with its summary and a twin left alone
# (its WARNING in the log).
# Writes docs/screenshot.png, or the path given; in Japanese, or in the
# language given (ja, ko or en).
#   screenshot.sh [OUT] [LANGUAGE]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot.png}"
language="${2:-ja}"
case "$language" in
  ja) folder_dialog="フォルダー選択" ;;
  ko) folder_dialog="폴더 선택" ;;
  en) folder_dialog="Add folder" ;;
  *) echo "usage: $0 [OUT] [ja|ko|en]" >&2; exit 2 ;;
esac

./scripts/setup-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null

work=$(mktemp -d /tmp/velmora-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
tree="$work/Mac-Export"
mkdir -p "$tree"
# Names as macOS writes them: NFD.
python3 - "$tree" <<'PY'
import os, sys, unicodedata
root = sys.argv[1]
names = ["がっこうの写真", "プレゼンテーション資料.key", "데이터 분석 보고서.pdf", "Café Résumé.docx",
         "ぱぴぷぺぽ.txt", "Ångström measurements.csv", "한국어 노트.md", "北海道の旅/ゆきまつり.jpg",
         "北海道の旅/だいせつざん.jpg", "Crème brûlée recipe.pages", "README.txt"]
for name in names:
    path = os.path.join(root, unicodedata.normalize("NFD", name))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "w").close()
# Already there under its NFC name: this one's rename is refused and logged.
open(os.path.join(root, unicodedata.normalize("NFC", "ぱぴぷぺぽ.txt")), "w").close()
PY

# A first start: no remembered switches or folders, no journals of the user's.
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
xvfb-run --auto-servernum --server-args="-screen 0 1024x640x24" bash -c '
    set -euo pipefail
    # Started in the tree, so that the folder dialog opens on it.
    (cd "$2" && exec env QT_QPA_PLATFORM=xcb LANGUAGE="$4" "$3") &
    app=$!
    # The id of the first window whose line in the tree matches, once it is up.
    window() {
        for _ in $(seq 50); do
            found=$(xwininfo -root -tree | awk "$1 {print \$1; exit}")
            [ -n "$found" ] && { echo "$found"; return; }
            sleep 0.2
        done
    }
    id=$(window "/\"Velmora\"/ && /648x334/")
    sleep 1
    # No window manager here: focus is given by hand.
    xdotool windowfocus --sync "$id"
    xdotool key --window "$id" ctrl+shift+s
    xdotool key --window "$id" ctrl+shift+o
    dialog=$(window "/\"$5\"/")
    sleep 0.5
    # Nothing typed: the dialog chooses the folder it shows.
    xdotool windowfocus --sync "$dialog"
    xdotool key Return
    sleep 2
    xdotool windowfocus --sync "$id"
    xdotool key --window "$id" ctrl+r
    sleep 2
    import -window "$id" "$1"
    kill "$app"
' _ "$out" "$tree" "$PWD/build/release/bin/velmora" "$language" "$folder_dialog"
echo "wrote $out"
