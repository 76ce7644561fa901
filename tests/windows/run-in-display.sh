#!/usr/bin/env bash
# Runs a window program under wine in the X server this script runs in.
#   run-in-display.sh <wine> <program.exe> [arguments...]
# Wine's desktop is made by the first program that needs one, with the
# display that program finds, and lives as long as its wineserver: a desktop
# made earlier without a display (by wineboot, say) cannot show a window.
# The prefix's server is ended first, so that this program starts its own.
set -euo pipefail
wine=$1
shift
"${wine%/*}/wineserver" -k 2>/dev/null || true
"${wine%/*}/wineserver" -w 2>/dev/null || true
exec "$wine" "$@"
