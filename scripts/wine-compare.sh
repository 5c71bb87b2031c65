#!/usr/bin/env bash
# Renders the same input with the Linux build natively, the 32-bit Windows
# build under 32-bit Wine and the 64-bit Windows build under 64-bit Wine, as
# 32-bit float WAVs, and compares them sample by sample with
# `vornix-host compare`. Each target renders its VST 2 library and its
# VST 3 bundle; the two must be equal sample for sample (the same code behind
# two wrappers, in one host), the targets equal within the tolerance below.
#
#   scripts/wine-compare.sh BUILD_LINUX BUILD_W32 BUILD_W64
#
# BUILD_W32 "-" leaves out the 32-bit leg (machines that cannot execute
# 32-bit programs). Each Windows program runs under the Wine loader of its
# own width.
#
# Tolerance: every target runs the same single-precision code with SSE2
# arithmetic (i686 is built with -msse2 -mfpmath=sse), so adds and multiplies
# round identically everywhere. Differences can only come from libm functions
# (exp, pow, sin, tan, log) whose last-bit rounding differs between glibc and
# the Windows C runtime. Each such difference is about one unit in the last
# place (6e-8 relative), and the resonators and feedback paths can grow it by
# a few orders of magnitude over a render, so 1e-4 (-80 dB full scale) allows
# that drift while any real divergence (a different code path, a lost event,
# a sample shift) shows up far above it.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 BUILD_LINUX BUILD_W32 BUILD_W64" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=wine-env.sh
source "$ROOT/scripts/wine-env.sh"
LINUX=$(cd "$1" && pwd)
W32=""
if [ "$2" != - ]; then W32=$(cd "$2" && pwd); fi
W64=$(cd "$3" && pwd)
TOLERANCE=1e-4

needed=("$LINUX/vornix-host" "$LINUX/Vornix VSTi.so" "$LINUX/Vornix.vst3" "$W64/vornix-host.exe"
  "$W64/Vornix VSTi.dll" "$W64/Vornix.vst3")
if [ -n "$W32" ]; then needed+=("$W32/vornix-host.exe" "$W32/Vornix VSTi.dll" "$W32/Vornix.vst3"); fi
for f in "${needed[@]}"; do
  if [ ! -e "$f" ]; then
    echo "wine-compare: missing $f" >&2
    exit 2
  fi
done

WORK=$(mktemp -d /tmp/vornix-compare.XXXXXX)
# Each prefix's server ends before its folder goes.
end_work() {
  local prefix
  for prefix in "$WORK"/prefix-*; do
    if [ -d "$prefix" ]; then WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; fi
  done
  rm -rf "$WORK"
}
trap end_work EXIT
export WINEDEBUG=-all
unset DISPLAY

# The same render for every target: 4 bars at 120 bpm, 44100 Hz, 32-bit float.
args=(--tempo 120 --bars 4 --rate 44100 --block 512 --bits 32f)
inputs=()
if "$LINUX/vornix-host" --help 2>&1 | grep -q -- "--loop" && [ -f "$ROOT/examples/demo_loop.wav" ]; then
  inputs+=(--loop "0=$ROOT/examples/demo_loop.wav")
fi
if [ -f "$ROOT/examples/demo.mid" ]; then
  inputs+=(--midi "$ROOT/examples/demo.mid")
fi

# Windows programs see the Unix root as drive Z:.
winpath() {
  printf 'Z:%s' "${1//\//\\}"
}

windows_inputs() {
  local out=() i=0
  while [ $i -lt ${#inputs[@]} ]; do
    local opt=${inputs[$i]} value=${inputs[$((i + 1))]}
    if [ "$opt" = "--loop" ]; then
      value="${value%%=*}=$(winpath "${value#*=}")"
    else
      value=$(winpath "$value")
    fi
    out+=("$opt" "$value")
    i=$((i + 2))
  done
  printf '%s\n' "${out[@]+"${out[@]}"}"
}

render_windows() {
  local build=$1 arch=$2 out=$3 plugin=$4
  local prefix="$WORK/prefix-$arch"
  local winargs=()
  while IFS= read -r line; do winargs+=("$line"); done < <(windows_inputs)
  # The caller's WINEARCH would clash with this prefix's own architecture.
  vx_wine_prefix "$prefix" "$arch"
  (cd "$build" && WINEPREFIX="$prefix" WINEARCH=$arch "$(vx_wine_loader "$arch")" ./vornix-host.exe render "$plugin" \
    -o "$(winpath "$out")" "${args[@]}" "${winargs[@]+"${winargs[@]}"}")
}

echo "wine-compare: rendering with the Linux build"
for plugin in "Vornix VSTi.so" Vornix.vst3; do
  out=$WORK/linux.wav
  [ "$plugin" = Vornix.vst3 ] && out=$WORK/linux-vst3.wav
  (cd "$LINUX" && ./vornix-host render "$plugin" -o "$out" "${args[@]}" "${inputs[@]+"${inputs[@]}"}")
done
targets=(win64)
if [ -n "$W32" ]; then
  echo "wine-compare: rendering with the 32-bit Windows build under Wine"
  render_windows "$W32" win32 "$WORK/win32.wav" "Vornix VSTi.dll"
  render_windows "$W32" win32 "$WORK/win32-vst3.wav" Vornix.vst3
  targets=(win32 win64)
fi
echo "wine-compare: rendering with the 64-bit Windows build under Wine"
render_windows "$W64" win64 "$WORK/win64.wav" "Vornix VSTi.dll"
render_windows "$W64" win64 "$WORK/win64-vst3.wav" Vornix.vst3

status=0
for target in linux "${targets[@]}"; do
  echo -n "wine-compare: $target VST 2 vs VST 3: "
  "$LINUX/vornix-host" compare "$WORK/$target.wav" "$WORK/$target-vst3.wav" || status=1
done
for target in "${targets[@]}"; do
  echo -n "wine-compare: linux vs $target: "
  if ! "$LINUX/vornix-host" compare "$WORK/linux.wav" "$WORK/$target.wav" --tolerance "$TOLERANCE"; then
    status=1
  fi
done
if [ -n "$W32" ]; then
  echo -n "wine-compare: win32 vs win64: "
  "$LINUX/vornix-host" compare "$WORK/win32.wav" "$WORK/win64.wav" --tolerance "$TOLERANCE" || status=1
fi
exit $status
