# Sourced by the drag-and-drop scripts: waiting for what a program prints,
# and the pointer moved as a user moves it in a drag.

# The first line a program writes to `file` that begins with `word` (any
# line when no word is given), once it has written it; empty after 30 s.
line_of() {
    for _ in $(seq 300); do
        if grep -q "^${2:-}" "$1" 2>/dev/null; then grep "^${2:-}" "$1" | head -n 1 | tr -d '\r'; return; fi
        sleep 0.1
    done
}

# Press at (sx, sy), cross over to (tx, ty) in steps, linger, release.
drag_pointer() {
    local sx=$1 sy=$2 tx=$3 ty=$4
    local steps=(mousemove "$sx" "$sy" sleep 0.3 mousedown 1)
    for i in $(seq 1 10); do
        steps+=(sleep 0.1 mousemove $((sx + (tx - sx) * i / 10)) $((sy + (ty - sy) * i / 10)))
    done
    steps+=(sleep 0.5 mousemove $((tx + 3)) $((ty + 3)) sleep 0.5 mouseup 1)
    xdotool "${steps[@]}"
}
