#!/usr/bin/env bash
# Every file or folder a design document names in backquotes
# (`model/Journal.h`, `platform/posix/`) is where the document says: a page
# that maps the code is only worth reading while it is true.
# Usage: check-named-files.sh SOURCE_ROOT DOCUMENT...
set -euo pipefail
root="$1"
shift
missing=0
named=0
for document in "$@"; do
    while IFS= read -r path; do
        named=$((named + 1))
        if [ ! -e "$root/$path" ]; then
            echo "$document names $path, which does not exist" >&2
            missing=$((missing + 1))
        fi
    done < <(grep -o '`[A-Za-z0-9_.-]*/[A-Za-z0-9_./-]*`' "$root/$document" | tr -d '`' | sort -u)
done
if [ "$named" -eq 0 ]; then
    echo "no file is named in $*: is the pattern still right?" >&2
    exit 1
fi
echo "$named named files checked, $missing missing"
[ "$missing" -eq 0 ]
