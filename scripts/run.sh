#!/usr/bin/env bash
# Installs what is missing, builds Velmora and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh run

cmake --preset release
cmake --build --preset release --parallel "$(nproc)"
exec ./build/release/bin/velmora "$@"
