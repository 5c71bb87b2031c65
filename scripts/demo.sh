#!/usr/bin/env bash
# Sets up what is missing, builds the Linux plug-in and host, and renders the
# bundled demo loop with its MIDI notes through the plug-in into out/demo.wav.
# It needs only the native toolchain (no test frameworks, cross compilers or
# Wine) and builds in its own folder, so build/linux keeps its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh demo
cmake --preset linux -B build/demo -DVX_TESTS=OFF -DVX_BENCH=OFF >/dev/null
cmake --build build/demo -j"$(nproc)" --target vornix_vsti vornix-host >/dev/null
mkdir -p out
build/demo/vornix-host render "build/demo/Vornix VSTi.so" -o out/demo.wav --tempo 120 --bars 8 \
  --loop "0=$PWD/examples/demo_loop.wav" --midi examples/demo.mid
echo "demo: wrote $PWD/out/demo.wav"
