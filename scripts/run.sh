#!/usr/bin/env bash
# Installs what is missing, builds Velmora and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build build/release --parallel "$(nproc)" --target velmora
exec ./build/release/app/velmora "$@"
