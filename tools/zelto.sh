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
    ctest --preset asan -j "$JOBS"
    if [ -f tools/run-fuzzers.sh ]; then
      echo "== libFuzzer: short runs of every fuzz target"
      bash tools/run-fuzzers.sh
    fi
    if [ "${CI:-}" = true ]; then
      # On CI these builds are done with: give their disk to the next one.
      rm -rf build/asan build/fuzz
    fi
    echo "== ThreadSanitizer: the threaded tests"
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$JOBS"
    ctest --preset tsan -j "$JOBS"
    ;;
  *)
    echo "usage: bash tools/zelto.sh run|test" >&2; exit 2 ;;
esac
