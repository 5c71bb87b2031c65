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

# A state with the demo loop, written by lilv as jalv writes its own, then moved.
VX_LV2_STATE_DIR=$work/session "$tests" --gtest_filter='*StateFolderWithTheLoop*' >"$work/state.log" 2>&1 ||
  { cat "$work/state.log"; fail "no state folder"; }
grep -q "demo_loop.wav" "$work/session/state.ttl" || fail "the state names no loop file"
mv "$work/session" "$work/moved"
ls "$work/moved" | grep -q "demo_loop" || fail "the loop did not go with the state folder"

server=vx-lv2-$$
export JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack=$!
cleanup() { kill "$jack" 2>/dev/null || true; wait "$jack" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done

# jalv instantiates it, restores the moved state and runs it for a while.
{ sleep 2; echo "controls"; sleep 1; } | timeout 20 jalv -l "$work/moved" "$uri" >"$work/jalv.log" 2>&1 || true
grep -q "^master_volume_left = " "$work/jalv.log" || { cat "$work/jalv.log"; fail "jalv shows no controls"; }
grep -qi "error\|failed" "$work/jalv.log" && { cat "$work/jalv.log"; fail "jalv reported an error"; }

# jalv.gtk3 embeds the editor, with the moved state's loop in its display;
# the screen is taken after the splash.
if command -v xvfb-run >/dev/null && command -v jalv.gtk3 >/dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    jalv.gtk3 -l '$work/moved' '$uri' >'$work/jalv-gtk.log' 2>&1 & app=\$!
    sleep 6
    import -window root '$work/jalv-gtk3.png'
    kill \$app; wait \$app 2>/dev/null || true" || true
  [ -s "$work/jalv-gtk3.png" ] || fail "no screenshot of jalv.gtk3"
  # The panel is mostly not the grey of an empty GTK window: count its colours.
  colours=$(convert "$work/jalv-gtk3.png" -format %k info:)
  [ "$colours" -gt 200 ] || fail "jalv.gtk3 shows no panel ($colours colours, $work/jalv-gtk3.png)"
fi
echo "lv2 hosts: ok"
