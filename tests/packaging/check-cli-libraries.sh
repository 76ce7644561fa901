#!/usr/bin/env bash
# velmora-cli is for servers: it needs ICU and the C and C++ run-time
# libraries, and nothing of the desktop (no Qt, no X, no OpenGL, no D-Bus).
# Usage: check-cli-libraries.sh VELMORA_CLI
set -euo pipefail
program="$1"
needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
echo "$program needs:"
sed 's/^/  /' <<<"$needed"
if ! grep -q '^libicuuc\.so' <<<"$needed"; then
    echo "FAIL: ICU is not among the libraries: is this velmora-cli?" >&2
    exit 1
fi
# Each library asked for, and what those ask for in turn, as the loader finds them.
desktop=$(ldd "$program" | grep -E -i 'libQt|libX|libxcb|libGL|libEGL|libdbus|libglib|libgobject|libfontconfig|libfreetype|libpng|libharfbuzz' || true)
if [ -n "$desktop" ]; then
    echo "FAIL: velmora-cli loads desktop libraries:" >&2
    echo "$desktop" >&2
    exit 1
fi
echo "velmora-cli loads no desktop library"
