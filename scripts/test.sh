#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test three ways:
#   1. a build with warnings as errors, and the whole test suite;
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the libFuzzer targets, built with clang, each for a bounded time
#      (VELMORA_FUZZ_SECONDS, 60 by default) from the seed corpus in fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
fuzz_seconds="${VELMORA_FUZZ_SECONDS:-60}"

echo "== build and test"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON
cmake --build build/test --parallel "$jobs"
ctest --test-dir build/test --output-on-failure --parallel "$jobs" --timeout 300

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
    -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize --parallel "$jobs"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure --parallel "$jobs" --timeout 600

echo "== fuzz"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
    -DVELMORA_FUZZ=ON -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_APP=OFF -DBUILD_TESTING=OFF \
    -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build build/fuzz --parallel "$jobs"
for target in normalize path_rules file_names; do
    work="build/fuzz/corpus/$target"
    mkdir -p "$work"
    echo "-- ${target}_fuzzer for ${fuzz_seconds} s"
    (cd build/fuzz && "./fuzz/${target}_fuzzer" -max_total_time="$fuzz_seconds" -max_len=8192 \
        -print_final_stats=1 "corpus/$target" "../../fuzz/corpus/$target")
done
