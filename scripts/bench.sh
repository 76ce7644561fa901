#!/usr/bin/env bash
# Builds the benchmarks with full optimization and runs them one after another.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh bench

export QT_QPA_PLATFORM=offscreen
cmake --preset bench
cmake --build --preset bench --parallel "$(nproc)"
for benchmark in build/bench/bench/*_benchmark; do
    echo "== $(basename "$benchmark")"
    "$benchmark"
done
