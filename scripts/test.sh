#!/usr/bin/env bash
# Sets up what is missing, then builds every target and runs every test:
# format check, Linux (plain, address/undefined, thread and real-time
# sanitizers), the 32- and 64-bit Windows builds under Wine (the 32-bit
# suites include the installer's end-to-end run), host validation, the
# cross-target render comparison, bounded fuzzing and the demo rendered in
# Ardour.
#
# Where this machine cannot execute 32-bit x86 programs, what needs them
# (the win32 suites, validate win32, the 32-bit leg of compare) is skipped
# and said to be; the 32-bit build is still made. The 64-bit Windows suites
# run under Wine's 64-bit loader either way (scripts/without-32bit.sh
# shows this machine as such a one).
#
#   scripts/test.sh            everything
#   scripts/test.sh linux      only the named stages (see the list below)
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

bash scripts/setup.sh || exit 1
# shellcheck source=wine-env.sh
source scripts/wine-env.sh

JOBS=$(nproc)
WORK=$(mktemp -d /tmp/vornix-test.XXXXXX)
# Each prefix's server ends before its folder goes.
end_work() {
  local prefix
  for prefix in "$WORK"/wine-*; do
    [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  done
  rm -rf "$WORK"
}
trap end_work EXIT
export WINEDEBUG=-all
unset DISPLAY

passed=0
failed=0
skipped=0
failures=()

# Asked once, only when a stage needs it.
no_32bit_reason=""
probed_32bit=0
can_run_32bit() {
  if [ $probed_32bit -eq 0 ]; then
    probed_32bit=1
    no_32bit_reason=$(vx_can_run_32bit) || true
  fi
  [ -z "$no_32bit_reason" ]
}

# A stage function returns this when it cannot run on this machine, with
# the reason in skip_reason (or, for 32-bit programs, no_32bit_reason).
SKIPPED=77
skip_reason=""

stage() {
  local name=$1
  shift
  echo
  echo "=== $name"
  local start=$SECONDS
  "$@"
  local status=$?
  if [ $status -eq 0 ]; then
    passed=$((passed + 1))
    echo "=== $name: ok ($((SECONDS - start)) s)"
  elif [ $status -eq $SKIPPED ] && [ -n "$skip_reason$no_32bit_reason" ]; then
    skipped=$((skipped + 1))
    echo "=== $name: skipped: ${skip_reason:-$no_32bit_reason}"
    skip_reason=""
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "=== $name: FAILED ($((SECONDS - start)) s)"
  fi
}

configure_build() {
  local preset=$1
  shift
  cmake --preset "$preset" -DVX_WERROR=ON "$@" >"$WORK/$preset.configure.log" 2>&1 ||
    { cat "$WORK/$preset.configure.log"; return 1; }
  cmake --build "build/$preset" -j"$JOBS" 2>&1 | grep -E "error|warning|Error" ; test "${PIPESTATUS[0]}" -eq 0
}

format_check() {
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
}

linux_tests() {
  configure_build linux || return 1
  (cd build/linux && ctest --output-on-failure -j"$JOBS")
}

sanitizer_tests() {
  local preset=$1
  configure_build "$preset" || return 1
  (cd "build/$preset" && ASAN_OPTIONS=detect_leaks=1 TSAN_OPTIONS=halt_on_error=1 \
     UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$JOBS")
}

# The real-time suites under the real-time sanitizer: the audio entry
# points are real-time contexts there, and the first allocation, lock or
# blocking call inside one ends its suite with an error.
rtsan_tests() {
  configure_build linux-rtsan || return 1
  (cd build/linux-rtsan && RTSAN_OPTIONS=halt_on_error=1 ctest -L realtime --output-on-failure -j"$JOBS")
}

wine_prefix() {
  local arch=$1
  export WINEPREFIX="$WORK/wine-$arch" WINEARCH=$arch
  vx_wine_prefix "$WINEPREFIX" "$arch"
  # One server with its services for the whole stage: started afresh for
  # every program, they cost seconds each (end_work stops them). The
  # services start with the first program, detached here, so that none
  # holds a test's output open.
  wineserver -p </dev/null >/dev/null 2>&1
  "$(vx_wine_loader "$arch")" cmd /c exit </dev/null >/dev/null 2>&1
}

# The 32-bit programs are built everywhere; they run only where they can.
windows_tests() {
  local preset=$1
  configure_build "$preset" || return 1
  if [ "$preset" = win32 ] && ! can_run_32bit; then
    echo "$preset: built with warnings as errors; its suites need 32-bit programs"
    return $SKIPPED
  fi
  wine_prefix "$preset"
  (cd "build/$preset" && ctest --output-on-failure)
}

validate() {
  local dir=$1 runner=${2:-}
  if [ -n "$runner" ]; then
    if [ "$runner" = win32 ] && ! can_run_32bit; then return $SKIPPED; fi
    wine_prefix "$runner"
    (cd "build/$dir" && "$(vx_wine_loader "$runner")" ./vornix-host.exe validate "Vornix VSTi.dll" &&
      "$(vx_wine_loader "$runner")" ./vornix-host.exe validate Vornix.vst3)
  else
    "build/$dir/vornix-host" validate "build/$dir/Vornix VSTi.so" && "build/$dir/vornix-host" validate "build/$dir/Vornix.vst3"
  fi
}

compare_targets() {
  local w32=build/win32
  if ! can_run_32bit; then
    echo "compare: the 32-bit leg is skipped: $no_32bit_reason"
    w32=-
  fi
  bash scripts/wine-compare.sh build/linux "$w32" build/win64
}

fuzz() {
  bash scripts/fuzz.sh 30
}

# The demo through the Linux VST 2 library, the VST 3 bundle and the LV2
# bundle in Ardour (its headless tools), each against our host's render of
# the same state at the same rate and block size (LV2: the VST 2 render).
# Ardour starts the transport inside a cycle, so the first block differs and
# the sound is compared by level, not sample for sample. An LV2 render with
# the master faders automated in Ardour must be silent. Then the full Ardour
# opens the VST 3 editor on a virtual display.
ardour_render() {
  if ! command -v ardour7-export >/dev/null || ! command -v ardour7-lua >/dev/null; then
    skip_reason="Ardour's headless tools (ardour7-lua, ardour7-export) are not installed"
    return $SKIPPED
  fi
  if [ ! -f build/linux/CMakeCache.txt ]; then configure_build linux || return 1; fi
  cmake --build build/linux -j"$JOBS" --target vornix_vsti vornix_vst3 vornix_lv2 vornix-host >/dev/null || return 1
  local plugin name reference status=0
  for plugin in "build/linux/Vornix VSTi.so" build/linux/Vornix.vst3 build/linux/Vornix.lv2; do
    case $plugin in
      *.vst3) name=vst3 ;;
      *.lv2) name=lv2 ;;
      *) name=vst2 ;;
    esac
    echo "ardour: $plugin"
    bash scripts/ardour-render.sh "$plugin" "$WORK/ardour-$name.wav" || { status=1; continue; }
    reference=$WORK/host-$name.wav
    if [ $name = lv2 ]; then
      reference=$WORK/host-vst2.wav
    else
      build/linux/vornix-host render "$plugin" -o "$reference" --rate 48000 --block 1024 --bits 32f \
        --bars 8 --loop "0=$ROOT/examples/demo_loop.wav" --midi examples/demo.mid 2>/dev/null || { status=1; continue; }
    fi
    python3 tests/ardour/ardour_session.py check "$WORK/ardour-$name.wav" "$reference" || status=1
  done
  # Ardour's automation of an LV2 property reaches the instrument: both
  # master faders held at 0 from the start silence the demo.
  echo "ardour: Vornix.lv2 with its master faders automated to 0"
  bash scripts/ardour-render.sh build/linux/Vornix.lv2 "$WORK/ardour-lv2-automated.wav" --bars 2 \
    --automate master_volume_left=0 --automate master_volume_right=0 &&
    python3 tests/ardour/ardour_session.py check-silent "$WORK/ardour-lv2-automated.wav" 4 || status=1
  # The VST 3 editor in Ardour's own window (the picture stays in the work folder).
  bash scripts/ardour-editor.sh build/linux/Vornix.vst3 "$WORK/ardour-vst3-editor.png" || status=1
  return $status
}

all_stages=(format linux asan tsan rtsan win32 win64 validate-linux validate-win32 validate-win64 compare fuzz ardour)
selected=("$@")
[ ${#selected[@]} -eq 0 ] && selected=("${all_stages[@]}")

for s in "${selected[@]}"; do
  case $s in
    format) stage "format" format_check ;;
    linux) stage "linux" linux_tests ;;
    asan) stage "linux-asan" sanitizer_tests linux-asan ;;
    tsan) stage "linux-tsan" sanitizer_tests linux-tsan ;;
    rtsan) stage "linux-rtsan" rtsan_tests ;;
    win32) stage "win32 (Wine)" windows_tests win32 ;;
    win64) stage "win64 (Wine)" windows_tests win64 ;;
    validate-linux) stage "validate linux" validate linux ;;
    validate-win32) stage "validate win32" validate win32 win32 ;;
    validate-win64) stage "validate win64" validate win64 win64 ;;
    compare)
      if [ -f scripts/wine-compare.sh ]; then stage "compare targets" compare_targets; fi ;;
    fuzz)
      if [ -f scripts/fuzz.sh ]; then stage "fuzz" fuzz; fi ;;
    ardour) stage "ardour" ardour_render ;;
    *) echo "unknown stage $s (stages: ${all_stages[*]})"; exit 2 ;;
  esac
done

echo
[ $failed -gt 0 ] && echo "failed stages: ${failures[*]}"
echo "stages: $passed passed, $failed failed, $skipped skipped"
[ $failed -eq 0 ]
