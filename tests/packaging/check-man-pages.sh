#!/usr/bin/env bash
# The manual pages, English and Japanese, render without a single warning
# from groff (-ww: a Japanese line that cannot be broken sticks out past the
# margin, one that cannot be adjusted is stretched with wide gaps), their
# examples read as typed (the jq filter keeps its quotes: a plain '"' inside
# a .B line is taken for the macro's own quoting; --explain's example keeps
# its combining voiced sound mark), no sentence is glued to the words of a
# macro line (".BR x ). So do" renders "x).Sodo"), and the Japanese pages
# are set ragged-right.
# Usage: check-man-pages.sh PACKAGING_FOLDER
set -euo pipefail
folder="$1"
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
if ! command -v groff >/dev/null; then
    echo "SKIP: groff is not installed (scripts/setup-deps.sh installs groff-base)"
    exit 0
fi
render() {
    groff -k -man -Tutf8 -P -cbou "$1" 2>/dev/null
}
# UTF-8 input through preconv (-k), as man(1) reads it.
for page in "$folder"/*.1 "$folder"/ja/*.1; do
    warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1 || true)
    [ -z "$warnings" ] || fail "$page: $(head -5 <<<"$warnings")"
done
for page in "$folder"/velmora-cli.1 "$folder"/ja/velmora-cli.1; do
    rendered=$(render "$page" | tr -s ' \n' '  ')
    grep -qF "jq -r 'select(.status == \"failed\") | .path'" <<<"$rendered" \
        || fail "$page: the jq example does not render as typed"
    grep -qF "[か+"$'\u3099'"→が]…[e+"$'\u0301'"→é]" <<<"$rendered" \
        || fail "$page: the --explain example does not render with its combining marks"
done
for page in "$folder"/*.1; do
    glued=$(render "$page" | grep -E '[a-z)][.,;:][A-Z][a-z]' || true)
    [ -z "$glued" ] || fail "$page: words glued together: $(head -3 <<<"$glued")"
done
for page in "$folder"/ja/*.1; do
    grep -qx '\.ad l' "$page" || fail "$page: not set ragged-right (.ad l)"
done
# Each option the English page tells (the first word of the line after each
# .TP) is told by the Japanese page too.
options() {
    awk 'after { print $2; after = 0 } /^\.TP/ { after = 1 }' "$1" | grep -E '^\\-' | sed 's/\[.*//' | sort -u
}
for page in "$folder"/*.1; do
    japanese="$folder/ja/$(basename "$page")"
    [ -f "$japanese" ] || continue
    missing=$(comm -23 <(options "$page") <(options "$japanese"))
    [ -z "$missing" ] || fail "$japanese: options the English page tells are missing: $(tr '\n' ' ' <<<"$missing")"
done
[ "$failed" -eq 0 ] && echo "the manual pages render cleanly, their examples as typed"
exit "$failed"
