#!/usr/bin/env bash
# Builds the fuzz targets (preset linux-fuzz: clang, libFuzzer, address and
# undefined sanitizers) and runs each for a bounded time on a copy of its
# seed corpus. Fails when a target crashes, leaks, hangs or runs out of memory.
# Extra libFuzzer flags for one target come from tests/fuzz/<target>.options
# (one line).
#
#   scripts/fuzz.sh [seconds per target, default 60]
#   VX_FUZZ_BUILD=dir scripts/fuzz.sh    build somewhere else than build/linux-fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_PER_TARGET=${1:-60}
BUILD=${VX_FUZZ_BUILD:-$ROOT/build/linux-fuzz}

cmake --preset linux-fuzz -B "$BUILD" >"$BUILD.configure.log" 2>&1 || { cat "$BUILD.configure.log"; exit 1; }
cmake --build "$BUILD" -j"$(nproc)" --target fuzz_targets

WORK=$(mktemp -d /tmp/vornix-fuzz.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
status=0
found=0
for target in "$BUILD"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=$((found + 1))
  name=$(basename "$target")
  seeds="$ROOT/tests/fuzz/corpus/${name#fuzz_}"
  corpus="$WORK/$name"
  mkdir -p "$corpus"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  options=()
  [ -f "$ROOT/tests/fuzz/$name.options" ] && read -ra options <"$ROOT/tests/fuzz/$name.options"
  echo "=== $name for ${SECONDS_PER_TARGET}s"
  # New inputs go to the scratch copy; crash files to the work folder.
  if ! (cd "$WORK" && "$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "${options[@]}" "$corpus" >"$WORK/$name.log" 2>&1); then
    tail -n 60 "$WORK/$name.log"
    mkdir -p "$ROOT/build/fuzz-crashes"
    cp "$WORK"/crash-* "$WORK"/leak-* "$WORK"/timeout-* "$WORK"/oom-* "$ROOT/build/fuzz-crashes/" 2>/dev/null || true
    echo "=== $name: FAILED (inputs kept in build/fuzz-crashes)"
    status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$WORK/$name.log" | tail -n 2 || true
    echo "=== $name: ok"
  fi
done
if [ "$found" -eq 0 ]; then
  echo "no fuzz targets were built"
  exit 1
fi
exit $status
