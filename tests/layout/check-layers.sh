#!/usr/bin/env bash
# The floors of the design, as the includes show them: the core (normalize/,
# model/, platform/, archive/) includes neither Qt nor app/; app/common/ includes no
# toolkit; a window includes of the model only the entry, the hand-over to
# its thread and the ways names are read, and reaches the run, the walk and
# the journal through the session alone.
# Usage: check-layers.sh SOURCE_ROOT
set -euo pipefail
cd "$1"
found=0
complain() {
    echo "$1" >&2
    found=1
}
sources() { find "$@" -name '*.h' -o -name '*.cpp'; }

while IFS= read -r line; do
    complain "the core reaches up: $line"
done < <(sources normalize model platform archive | xargs grep -n -E '#include [<"](Q[A-Za-z]+|app/)' || true)

while IFS= read -r line; do
    complain "shared window code uses a toolkit: $line"
done < <(sources app/common | xargs grep -n -E '#include [<"](Q[A-Za-z]+|windows\.h|app/(qt|windows|cli)/)' || true)

window_may_include='^(Model|MainThreadCaller|NameReading)\.h$'
while IFS= read -r line; do
    header="${line##*#include \"model/}"
    header="${header%%\"*}"
    if ! [[ "$header" =~ $window_may_include ]]; then
        complain "a window reaches into the model past the session: $line"
    fi
done < <(sources app/qt app/windows | xargs grep -n '#include "model/' || true)

if [ "$found" -eq 0 ]; then
    echo "every include keeps to its floor"
fi
exit "$found"
