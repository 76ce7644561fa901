#!/usr/bin/env bash
# Builds the benchmarks with full optimization and runs them one after another.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh bench

export QT_QPA_PLATFORM=offscreen
cmake --preset bench
cmake --build --preset bench --parallel "$(nproc)"
# A benchmark that fails is named at the end; the others still run.
failed=()
for benchmark in build/bench/bench/*_benchmark; do
    echo "== $(basename "$benchmark")"
    "$benchmark" || failed+=("$(basename "$benchmark")")
done

echo "== Windows, under wine"
./scripts/build-windows.sh
# The window's benchmark makes windows: wine needs an X server, and a
# machine without a display gets a virtual one, as the tests do.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -uo pipefail
    source scripts/wine-env.sh
    status=0
    for benchmark in build/windows/bench/*_benchmark.exe; do
        echo "== $(basename "$benchmark")"
        "$VELMORA_WINE" "$benchmark" || { echo "(failed: $(basename "$benchmark"))"; status=1; }
    done
    exit $status
' || failed+=("a Windows benchmark")

if ((${#failed[@]} > 0)); then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
