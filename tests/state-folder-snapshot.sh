#!/usr/bin/env bash
# What a state folder holds, to tell afterwards whether anything touched it:
# "absent", or each entry with its kind, size and times, and each file's
# digest. scripts/test.sh takes one of the user's own journal folder before
# the tests and one after: no test may make it or change it.
#   state-folder-snapshot.sh <folder>
set -euo pipefail
folder=$1
if [ ! -e "$folder" ] && [ ! -L "$folder" ]; then
    echo absent
    exit 0
fi
cd "$folder"
find . -printf '%p %y %m %s %T@ %C@\n' | LC_ALL=C sort
find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum
