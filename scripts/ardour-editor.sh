#!/usr/bin/env bash
# Shows the plug-in's editor in Ardour's own window and takes a picture of the
# screen: the demo session of scripts/ardour-render.sh opened in the full
# `ardour` program on a virtual display (Xvfb, openbox), the Dummy backend
# chosen in its setup dialog, the mixer shown and the plug-in opened by a
# double click on its strip, as a user does.
#
#   scripts/ardour-editor.sh PLUGIN.so|.vst3|.lv2 OUT.png [--keep DIR]
#
# The clicks are at fixed places of Ardour 7's windows on a 1600x1000
# screen; another Ardour may need others. It fails when a window never
# comes (the screen at that moment goes to OUT-failed.png); what the editor
# shows is for the eye (look at OUT.png).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

[ $# -ge 2 ] || { echo "usage: scripts/ardour-editor.sh PLUGIN OUT.png [--keep DIR]" >&2; exit 2; }
plugin=$1
out=$(realpath -m "$2")
keep=""
if [ "${3:-}" = --keep ] && [ -n "${4:-}" ]; then keep=$4; fi
for tool in ardour Xvfb openbox xdotool xdpyinfo import; do
  command -v "$tool" >/dev/null || { echo "ardour-editor: $tool is not installed" >&2; exit 3; }
done

work=$(mktemp -d /tmp/vornix-ardour-editor.XXXXXX)
pids=()
finish() {
  local pid status=$?
  # What the screen showed when a step failed.
  if [ $status -ne 0 ] && [ -n "${DISPLAY:-}" ]; then import -window root "${out%.png}-failed.png" 2>/dev/null || true; fi
  for pid in "${pids[@]+"${pids[@]}"}"; do
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "$keep" ]; then
    rm -rf "$keep" && mv "$work" "$keep" && echo "ardour-editor: kept $keep"
  else
    rm -rf "$work"
  fi
}
trap finish EXIT

bash "$ROOT/scripts/ardour-render.sh" "$plugin" "$work/render.wav" --keep "$work/ardour" >"$work/render.log" 2>&1 ||
  { cat "$work/render.log"; exit 1; }
A=$work/ardour
export HOME=$A/home XDG_CONFIG_HOME=$A/home/.config XDG_CACHE_HOME=$A/home/.cache
export LXVST_PATH=$A/vst VST_PATH=$A/vst VST3_PATH=$A/vst3 LV2_PATH=$A/lv2:/usr/lib/lv2
# Past the first-run wizard; the Dummy backend offered in the setup dialog.
touch "$XDG_CONFIG_HOME/ardour7/.a7"
cat >"$XDG_CONFIG_HOME/ardour7/config" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
</Ardour>
EOF

display=90
while [ -e "/tmp/.X$display-lock" ] && [ $display -lt 199 ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=:$display
for _ in $(seq 20); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.5; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# A window whose name matches, within the seconds given; its id.
window() {
  local name=$1 seconds=$2 id
  for _ in $(seq $((seconds * 2))); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1) || true
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.5
  done
  return 1
}
# Screen points: openbox places each window the same way on this screen.
click() { xdotool mousemove "$1" "$2" click 1; sleep 1.5; }

start_ardour() {
  ardour --no-splash -a "$A/session/demo.ardour" >>"$work/ardour-gui.log" 2>&1 &
  ardour_pid=$!
  pids+=("$ardour_pid")
  window "Audio/MIDI Setup" 60 >/dev/null || { echo "ardour-editor: no Audio/MIDI Setup dialog" >&2; exit 1; }
  sleep 1
  click 808 378 # the audio system list
  click 791 423 # "None (Dummy)"
  click 1021 681 # Start
}

start_ardour
# The GUI indexes plug-ins on its own the first time: scan, then open again.
if window "Missing Plugins" 30 >/dev/null; then
  click 890 567 # Yes: scan now
  window "Plugin Manager" 60 >/dev/null || { echo "ardour-editor: the scan did not finish" >&2; exit 1; }
  kill -9 "$ardour_pid"
  wait "$ardour_pid" 2>/dev/null || true
  start_ardour
fi
window "demo - Ardour" 60 >/dev/null || { echo "ardour-editor: the session did not open" >&2; exit 1; }
sleep 2
click 1451 223 # Mix
xdotool mousemove 460 359 click --repeat 2 --delay 80 1 # the plug-in on the strip
editor=$(window "Instrument: " 30) || { echo "ardour-editor: the plug-in's window did not open" >&2; exit 1; }
sleep 4
import -window root "$out"
echo "ardour-editor: $(xdotool getwindowname "$editor"); wrote $out"
