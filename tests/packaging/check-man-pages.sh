#!/usr/bin/env bash
# The manual pages, English and Japanese, render without a warning from
# groff, and their examples read as typed: the jq filter keeps its quotes
# (a plain '"' inside a .B line is taken for the macro's own quoting).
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
# UTF-8 input through preconv (-k). Japanese text has no spaces to stretch
# or break at, which groff's terminal output reports: no fault of a page.
for page in "$folder"/*.1 "$folder"/ja/*.1; do
    warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1 | grep -v -e "cannot adjust line" -e "can't break line" || true)
    [ -z "$warnings" ] || fail "$page: $(head -5 <<<"$warnings")"
done
for page in "$folder"/velmora-cli.1 "$folder"/ja/velmora-cli.1; do
    rendered=$(groff -k -man -Tutf8 -P -cbou "$page" 2>/dev/null | tr -s ' \n' '  ')
    grep -qF "jq -r 'select(.status == \"failed\") | .path'" <<<"$rendered" \
        || fail "$page: the jq example does not render as typed"
done
[ "$failed" -eq 0 ] && echo "the manual pages render cleanly, their examples as typed"
exit "$failed"
