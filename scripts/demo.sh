#!/usr/bin/env bash
# Sets up what is missing, builds the Linux plug-in and host, and renders the
# bundled demo loop with its MIDI notes through the plug-in into out/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build build/linux -j"$(nproc)" --target vornix_vsti vornix-host >/dev/null
mkdir -p out
build/linux/vornix-host render "build/linux/Vornix VSTi.so" -o out/demo.wav --tempo 120 --bars 8 \
  --loop "0=$PWD/examples/demo_loop.wav" --midi examples/demo.mid
echo "demo: wrote $PWD/out/demo.wav"
