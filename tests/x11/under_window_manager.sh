#!/bin/sh
# Runs a command on the current X display under a window manager (openbox),
# as a desktop runs a host: top-level windows are framed, placed and given
# the keyboard by it. Ends the window manager afterwards.
command -v openbox >/dev/null 2>&1 || {
  echo "openbox is missing (scripts/setup.sh installs it)" >&2
  exit 1
}
log=$(mktemp)
openbox --sm-disable >"$log" 2>&1 &
wm=$!
stop_wm() {
  kill $wm 2>/dev/null
  wait $wm 2>/dev/null
  rm -f "$log"
}
fail() {
  echo "openbox did not start: $1" >&2
  cat "$log" >&2
  stop_wm
  exit 1
}
# Ready once it has claimed the screen and shows a window mapped after its
# start: a window mapped while it still starts may wait for long.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  tries=$((tries + 1))
  [ $tries -le 200 ] && kill -0 $wm 2>/dev/null || fail "no window manager on the screen"
  sleep 0.05
done
shown=0
for attempt in 1 2 3 4 5; do
  xmessage -name vx-wm-probe -timeout 10 probe >/dev/null 2>&1 &
  probe=$!
  tries=0
  while [ $tries -lt 40 ]; do
    if xwininfo -name vx-wm-probe 2>/dev/null | grep -q IsViewable; then
      shown=1
      break
    fi
    tries=$((tries + 1))
    sleep 0.05
  done
  kill $probe 2>/dev/null
  wait $probe 2>/dev/null
  [ $shown -eq 1 ] && break
done
[ $shown -eq 1 ] || fail "a window mapped on it never showed"
"$@"
status=$?
stop_wm
exit $status
