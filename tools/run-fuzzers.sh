#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each one for a short time, side
# by side.
# Exits non-zero when a target finds a crash, a leak or a sanitizer error.
#   bash tools/run-fuzzers.sh            ~10 s per target
#   FUZZ_SECONDS=600 bash tools/run-fuzzers.sh   longer runs by hand
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${FUZZ_SECONDS:-10}"
# A fixed seed and run count keep the short CI runs repeatable; set FUZZ_SEED=0 for a random
# seed and FUZZ_RUNS=-1 for no limit.
SEED="${FUZZ_SEED:-1}"
RUNS="${FUZZ_RUNS:-400000}"
JOBS=$(nproc 2>/dev/null || echo 8)
[ "$JOBS" -gt 8 ] && JOBS=8

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target zelto_fuzzers -j "$JOBS"

BUILD=build/fuzz/tests/fuzz
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# One target's short run; its log in $WORK/<target>.log, its status in $WORK/<target>.status.
run_target() {
  local exe=$1 name corpus maxlen rc=0
  name=$(basename "$exe")
  corpus="$WORK/$name"
  mkdir -p "$corpus"
  # Seeds: every JSON text of the game-server and REST protocols is a good start, and a target
  # may have seeds of its own (tests/fuzz/corpus/<target>/, written by tools/fuzz_seeds.py).
  if [ -d tests/fuzz/corpus ]; then
    find tests/fuzz/corpus -maxdepth 1 -type f -exec cp {} "$corpus"/ \;
    if [ -d "tests/fuzz/corpus/$name" ]; then cp "tests/fuzz/corpus/$name"/* "$corpus"/; fi
  fi
  maxlen=4096
  [ "$name" = game_server_fuzz ] && maxlen=16384   # several frames in one input
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$exe" -seed="$SEED" -runs="$RUNS" -max_total_time="$SECONDS_PER_TARGET" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
    -dict=tests/fuzz/zelto.dict \
    -artifact_prefix="$WORK/$name-" -print_final_stats=0 "$corpus" >"$WORK/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$WORK/$name.status"
}

# The targets run side by side (at most $JOBS at a time); their reports follow in name order.
targets=()
for exe in "$BUILD"/*_fuzz; do
  [ -x "$exe" ] && targets+=("$exe")
done
running=0
for exe in "${targets[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$exe" &
  running=$((running + 1))
done
wait

status=0
for exe in "${targets[@]}"; do
  name=$(basename "$exe")
  echo "== $name (${SECONDS_PER_TARGET}s)"
  if [ "$(cat "$WORK/$name.status" 2>/dev/null || echo 1)" != 0 ]; then
    echo "!! $name found a problem:"
    tail -n 60 "$WORK/$name.log"
    for a in "$WORK/$name"-*; do [ -f "$a" ] && { mkdir -p build/fuzz/findings; cp "$a" build/fuzz/findings/; }; done
    status=1
  else
    grep -E "^#[0-9]+.*DONE" "$WORK/$name.log" | tail -n 1 || true
    grep -E "^Done [0-9]+ runs" "$WORK/$name.log" | tail -n 1 || true
  fi
done
exit "$status"
