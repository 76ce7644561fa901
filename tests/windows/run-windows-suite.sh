#!/usr/bin/env bash
# The Windows suite under wine, run once: `ctest --preset windows`. A test
# that fails is never run again until it passes. When a test program dies
# of a fault (support/CrashReport.cpp names each one with the module it
# happened in and the test then running), the fault is named: inside wine's
# own DLLs (C:\windows\...), or in our code; and the tests of that program
# that the fault kept from running are run, so that the fault is kept to the
# test it struck and every other test still has its verdict. The suite
# fails either way: a fault in wine's code may be our doing, and is looked
# into, never passed over.
#   run-windows-suite.sh [ctest arguments...]
# Run from the top of the tree with the wine of scripts/wine-env.sh.
set -uo pipefail
log=$(mktemp /tmp/velmora-windows-suite-XXXXXX.log)
trap 'rm -f "$log"' EXIT

if ctest --preset windows --output-on-failure "$@" 2>&1 | tee "$log"; then
    exit 0
fi

faults=$(tr -d '\r' < "$log" | grep -a '^FAULT: ' | sort -u)
if [ -z "$faults" ]; then
    echo "== the Windows suite failed: the failures above are our tests' own (no program died of a fault)"
    exit 1
fi

unixpath() { local p=${1#[Zz]:}; printf '%s' "${p//\\//}"; }
status=1
while IFS= read -r fault; do
    # FAULT: <what> at <address> in <module>, during <Suite.Test>, of <program>
    module=$(sed -n 's/^FAULT: .* at [0-9A-Fa-fx]* in \(.*\), during .*, of .*$/\1/p' <<<"$fault")
    struck=$(sed -n 's/^FAULT: .*, during \(.*\), of .*$/\1/p' <<<"$fault")
    program=$(sed -n 's/^FAULT: .*, of \(.*\)$/\1/p' <<<"$fault")
    lower=$(tr '[:upper:]' '[:lower:]' <<<"$module")
    if [[ "$lower" == 'c:\windows\'* ]]; then
        echo "== WINE CRASH: a fault inside wine's own ${module##*\\} ($module), during $struck, in ${program##*\\}."
        echo "   Not a failure of that test's checks; the test is failed, not retried."
    else
        echo "== FAULT IN OUR CODE: in $module, during $struck, in ${program##*\\}."
    fi
    # The tests of the program after the one struck, which never ran.
    exe=$(unixpath "$program")
    [ -f "$exe" ] || continue
    mapfile -t tests < <("$VELMORA_WINE" "$exe" --gtest_list_tests 2>/dev/null | tr -d '\r' | awk '
        /^[^ ]/ { suite = $1; next }
        /^  [^ ]/ { print suite $1 }')
    rest=()
    seen=0
    for name in "${tests[@]}"; do
        [ "$seen" -eq 1 ] && rest+=("$name")
        [ "$name" = "$struck" ] && seen=1
    done
    if [ "${#rest[@]}" -eq 0 ]; then
        echo "   No test of ${program##*\\} came after it."
        continue
    fi
    filter=$(IFS=:; echo "${rest[*]}")
    echo "   The ${#rest[@]} tests of ${program##*\\} that it kept from running:"
    if [[ "$exe" == */windows_form_tests.exe ]]; then
        LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 xvfb-run -a -s "-screen 0 1280x1024x24" \
            tests/windows/run-in-display.sh "$VELMORA_WINE" "$exe" --gtest_filter="$filter" | tr -d '\r'
    else
        LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$VELMORA_WINE" "$exe" --gtest_filter="$filter" | tr -d '\r'
    fi
    [ "${PIPESTATUS[0]}" -eq 0 ] || echo "   ...and some of them failed: see above."
done <<<"$faults"
exit "$status"
