#!/bin/bash
# The bundle in real LV2 hosts: lv2info reads it with its ports, jalv (on a
# dummy JACK server of its own) plays a state saved with a loop after its
# folder has moved, and jalv.gtk3 under Xvfb shows the panel.
# Usage: lv2_hosts.sh BUNDLE WORK_FOLDER LV2_TESTS
set -euo pipefail
bundle=$1 work=$2 tests=$3
rm -rf "$work"
mkdir -p "$work/path"
ln -s "$bundle" "$work/path/Vornix.lv2"
export LV2_PATH=$work/path
uri=urn:quillon:vornix

fail() { echo "FAIL: $*" >&2; exit 1; }

info=$(lv2info "$uri" 2>&1) || fail "lv2info: $info"
for want in "Symbol:      control" "Symbol:      notify" "Symbol:      out_l" "Symbol:      out_r" \
            "http://lv2plug.in/ns/ext/state#interface" "ui#X11UI"; do
  grep -qF "$want" <<<"$info" || fail "lv2info shows no '$want'"
done

# A state with a copy of the demo loop, written by lilv as jalv writes its
# own (it links the file into the folder); the folder is then moved
# elsewhere with its files, and the loop's first place is gone.
mkdir -p "$work/loops"
cp "$VX_DEMO_LOOP" "$work/loops/demo_loop.wav"
VX_DEMO_LOOP=$work/loops/demo_loop.wav VX_LV2_STATE_DIR=$work/session \
  "$tests" --gtest_filter='*StateFolderWithTheLoop*' >"$work/state.log" 2>&1 ||
  { cat "$work/state.log"; fail "no state folder"; }
grep -q "demo_loop.wav" "$work/session/state.ttl" || fail "the state names no loop file"
cp -rL "$work/session" "$work/copied"
mkdir -p "$work/elsewhere/deeper"
mv "$work/copied" "$work/elsewhere/deeper/moved"
rm -rf "$work/session" "$work/loops"
moved=$work/elsewhere/deeper/moved
[ -f "$moved/demo_loop.wav" ] || fail "the loop did not go with the state folder"

server=vx-lv2-$$
export JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack=$!
cleanup() { kill "$jack" 2>/dev/null || true; wait "$jack" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done

# jalv instantiates it, restores the moved state and shows its controls.
{ sleep 2; echo "controls"; sleep 1; } | timeout 20 jalv -l "$moved" "$uri" >"$work/jalv.log" 2>&1 || true
grep -q "^master_volume_left = " "$work/jalv.log" || { cat "$work/jalv.log"; fail "jalv shows no controls"; }
grep -qi "error\|failed" "$work/jalv.log" && { cat "$work/jalv.log"; fail "jalv reported an error"; }

# Seconds of jalv's output with JACK's transport rolling (a timebase master
# gives it bars and beats) and a note sequence on its MIDI input; prints the
# peak of the recording.
record() {
  local name=$1; shift
  { sleep 12; } | jalv "$@" "$uri" >"$work/$name-jalv.log" 2>&1 &
  local app=$!
  for _ in $(seq 50); do jack_lsp 2>/dev/null | grep -q "^Vornix:out_r" && break; sleep 0.1; done
  { echo master; echo tempo 120; echo play; sleep 10; } | jack_transport >/dev/null 2>&1 &
  local transport=$!
  jack_midiseq "seq-$name" 24000 0 60 12000 >/dev/null 2>&1 &
  local notes=$!
  sleep 0.5
  jack_connect "seq-$name:out" Vornix:control
  timeout 10 jack_rec -f "$work/$name.wav" -d 2 Vornix:out_l Vornix:out_r >/dev/null 2>&1 || true
  kill "$notes" "$transport" "$app" 2>/dev/null || true
  wait "$notes" "$transport" "$app" 2>/dev/null || true
  python3 -c "
import array, sys, wave
w = wave.open(sys.argv[1])
a = array.array('h'); a.frombytes(w.readframes(w.getnframes()))
print(max((abs(x) for x in a), default=0))" "$work/$name.wav"
}
with_loop=$(record moved -l "$moved")
without=$(record empty)
echo "jalv peaks: moved state with its loop $with_loop, no state $without (of 32767)"
[ "$with_loop" -gt 1000 ] || fail "jalv plays nothing of the moved state's loop (peak $with_loop)"
[ "$without" -lt 100 ] || fail "jalv sounds without a loop (peak $without)"

# jalv.gtk3 embeds the editor, with the moved state's loop in its display;
# the screen is taken after the splash.
if command -v xvfb-run >/dev/null && command -v jalv.gtk3 >/dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    jalv.gtk3 -l '$moved' '$uri' >'$work/jalv-gtk.log' 2>&1 & app=\$!
    sleep 6
    import -window root '$work/jalv-gtk3.png'
    kill \$app; wait \$app 2>/dev/null || true" || true
  [ -s "$work/jalv-gtk3.png" ] || fail "no screenshot of jalv.gtk3"
  # The panel is mostly not the grey of an empty GTK window: count its colours.
  colours=$(convert "$work/jalv-gtk3.png" -format %k info:)
  [ "$colours" -gt 200 ] || fail "jalv.gtk3 shows no panel ($colours colours, $work/jalv-gtk3.png)"
fi
echo "lv2 hosts: ok"
