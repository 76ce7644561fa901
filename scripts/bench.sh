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

echo "== Windows, under wine"
./scripts/build-windows.sh
(
    source scripts/wine-env.sh
    for benchmark in build/windows/bench/*_benchmark.exe; do
        echo "== $(basename "$benchmark")"
        "$VELMORA_WINE" "$benchmark"
    done
)
