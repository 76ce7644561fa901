#!/usr/bin/env bash
# Installs what is missing, then builds the Windows side (64-bit, mingw-w64)
# into build/windows: the core, its tests and, when present, the program.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh windows

cmake --preset windows
cmake --build --preset windows --parallel "$(nproc)"
