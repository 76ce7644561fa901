#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test:
#   1. the whole test suite, built with warnings as errors and with
#      AddressSanitizer and UndefinedBehaviorSanitizer (the benchmarks are
#      built there too, so that they keep compiling);
#   2. the Windows side, cross-built with mingw-w64, its tests run under wine
#      (with two helpers from the Linux build: a drag source and a FUSE file
#      system, built alone without the sanitizers);
#   3. the tests of the threads (runs, journals, the watch, the session)
#      built with ThreadSanitizer: only the programs that hold them;
#   4. the libFuzzer targets, built with clang, each for a bounded time
#      (VELMORA_FUZZ_SECONDS, 30 by default) from the seed corpus in fuzz/corpus.
# Each test keeps its journals in a state folder of its own: the user's own
# (and the wine user's %LOCALAPPDATA%\Velmora) must be as they were at the
# end, or the run fails. No test is run again until it passes.
# One Linux build of the suite, not two: on two cores each build of it takes
# a quarter of an hour, and the sanitizers' build runs every test a plain one
# would, with more checks.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh test

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
fuzz_seconds="${VELMORA_FUZZ_SECONDS:-30}"

# The user's own journal folder, found as the programs find it.
real_state="${XDG_STATE_HOME:-}"
[[ "$real_state" == /* ]] || real_state="${HOME:-/nonexistent}/.local/state"
real_state="$real_state/velmora"
real_state_before=$(tests/state-folder-snapshot.sh "$real_state")
untouched() {  # <folder> <snapshot before>
    local after
    after=$(tests/state-folder-snapshot.sh "$1")
    if [ "$after" != "$2" ]; then
        echo "FAILED: the tests touched the user's own journal folder $1:"
        diff <(echo "$2") <(echo "$after") || true
        return 1
    fi
    echo "-- $1: as it was before the tests"
}

echo "== build and test, with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan --parallel "$jobs"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --preset asan --parallel "$jobs"

echo "== the threads' tests, with ThreadSanitizer"
cmake --preset tsan
cmake --build --preset tsan --parallel "$jobs"
ctest --preset tsan --parallel "$jobs"

echo "== Windows: cross build, tests under wine"
./scripts/build-windows.sh
cmake --preset werror
cmake --build --preset werror --parallel "$jobs" --target drag_source one-name-fs
(
    source scripts/wine-env.sh
    own_state=build/windows/tests/windows_own_state.exe
    wine_state=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Local' \
        ! -path '*/Public/*' -print -quit)/Velmora
    wine_state_before=$(tests/state-folder-snapshot.sh "$wine_state")
    # Once, never again until it passes; a program that dies of a fault is
    # named with where it died (wine's own DLLs or ours), and the tests it
    # kept from running are run.
    tests/windows/run-windows-suite.sh
    # A drag from an X program (the drag source built just above) onto the
    # Windows window under wine.
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        tests/xdnd/wine-drop-test.sh build/test/tests/drag_source build/windows/tests/windows_drop_window.exe \
        "$own_state"
    # A drag from a Windows program (DoDragDrop) onto the window: a name's
    # trailing dot arrives and is renamed, its look-alike left alone.
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        tests/windows/windows-drop-under-wine.sh build/windows/tests/windows_drag_source.exe \
        build/windows/tests/windows_drop_window.exe "$own_state"
    # velmora-cli.exe on a file system that takes both spellings of a name
    # for one (the FUSE file system built just above).
    tests/windows/one-name-under-wine.sh build/test/tests/one-name-fs build/windows/bin/velmora-cli.exe \
        "$own_state"
    # Names only Linux can make, and paths past the plain form's length.
    tests/windows/linux-names-under-wine.sh build/windows/bin/velmora-cli.exe "$own_state"
    # No Windows test reached the wine user's own journal folder.
    untouched "$wine_state" "$wine_state_before"
    # The installer, installed, started, installed over and removed.
    ./scripts/package-windows.sh
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        tests/windows/installer-under-wine.sh build/windows/package/Velmora-*-win64-setup.exe
)

echo "== fuzz"
cmake --preset fuzz
cmake --build --preset fuzz --parallel "$jobs"
for target in normalize path_rules file_names zip_reader; do
    work="build/fuzz/corpus/$target"
    mkdir -p "$work"
    echo "-- ${target}_fuzzer for ${fuzz_seconds} s"
    (cd build/fuzz && "./fuzz/${target}_fuzzer" -max_total_time="$fuzz_seconds" -max_len=8192 \
        -print_final_stats=1 "corpus/$target" "../../fuzz/corpus/$target")
done

echo "== the user's own journal folder"
untouched "$real_state" "$real_state_before"
