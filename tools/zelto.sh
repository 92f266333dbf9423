#!/usr/bin/env bash
# One entry point for a fresh Debian machine:
#   bash tools/zelto.sh run    install what is missing, build, start the game
#   bash tools/zelto.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 8)

bash tools/setup.sh

case "${1:-run}" in
  run)
    shift || true
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$JOBS" --target zelto
    exec build/release/shell/zelto "$@"
    ;;
  test)
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
    # The sanitizer builds take a few GB; say what the disk has before they start.
    df -h . | sed 's/^/   /'
    echo "== Style: every C++ file follows .clang-format"
    bash tools/check-style.sh
    echo "== Layers: every include follows the folders' declared dependencies"
    bash tools/check-layers.sh
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer: every test"
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$JOBS"
    # The two games played by mouse (label "mouse") take minutes of real time on a few cores:
    # they play in the background, in a process group of their own, while the other tests, the
    # fuzzers and the ThreadSanitizer build and tests use the rest of the machine; their report
    # comes last.
    mouse_log=$(mktemp)
    setsid ctest --preset asan -L mouse -j "$JOBS" >"$mouse_log" 2>&1 &
    mouse=$!
    trap 'kill -- -"$mouse" 2>/dev/null || true; rm -f "$mouse_log"' EXIT
    rest=$((JOBS > 10 ? JOBS - 5 : JOBS))
    ctest --preset asan -LE mouse -j "$rest"
    if [ -f tools/run-fuzzers.sh ]; then
      echo "== libFuzzer: short runs of every fuzz target"
      bash tools/run-fuzzers.sh
    fi
    if [ "${CI:-}" = true ]; then
      # On CI this build is done with: give its disk to the next one.
      rm -rf build/fuzz
    fi
    echo "== ThreadSanitizer: the threaded tests"
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$rest"
    ctest --preset tsan -j "$rest"
    echo "== The games played by mouse (AddressSanitizer build)"
    mouse_status=0
    wait "$mouse" || mouse_status=$?
    trap - EXIT
    cat "$mouse_log"
    rm -f "$mouse_log"
    [ "$mouse_status" = 0 ] || exit "$mouse_status"
    if [ "${CI:-}" = true ]; then
      rm -rf build/asan
    fi
    ;;
  *)
    echo "usage: bash tools/zelto.sh run|test" >&2; exit 2 ;;
esac
