#!/bin/sh
# On a virtual X display: vornix-host edit with the demo loop playing, then a
# loop dropped onto its waveform by the tests' XDND source (it loads and plays:
# the info line and the waveform change), then a broken file (its message box
# appears, the info line stays). The screen's pictures stay in WORK.
#   drop_edit.sh HOST PLUGIN XDND_DROP DEMO_LOOP OTHER_LOOP WORK
set -u
host=$1 plugin=$2 xdnd=$3 demo=$4 loop=$5 work=$6
mkdir -p "$work"
rm -f "$work"/drop_edit_*.png
printf 'file://%s\r\n' "$loop" > "$work/drop_good.uris"
printf 'broken' > "$work/broken.wav"
printf 'file://%s\r\n' "$work/broken.wav" > "$work/drop_bad.uris"
"$host" edit "$plugin" --loop 0="$demo" --seconds 14 > "$work/drop_edit.log" 2>&1 &
edit=$!
status=0
# Past the splash (2 s), with the demo loop playing.
sleep 3
"$xdnd" "vornix-host edit" 566,124 "$work/drop_good.uris" > "$work/drop_good.txt" 2>&1 || status=1
import -window root "$work/drop_edit_loaded.png" 2>/dev/null
"$xdnd" "vornix-host edit" 566,124 "$work/drop_bad.uris" > "$work/drop_bad.txt" 2>&1 || status=1
sleep 0.5
import -window root "$work/drop_edit_failed.png" 2>/dev/null
wait $edit || status=1
echo "--- a loop dropped on the waveform"; cat "$work/drop_good.txt"
echo "--- a broken file dropped on the waveform"; cat "$work/drop_bad.txt"
cat "$work/drop_edit.log"
grep -q "^status: accepted (copy)" "$work/drop_good.txt" || { echo "the loop was not accepted"; status=1; }
grep -q "^finished: taken" "$work/drop_good.txt" || { echo "the loop was not taken"; status=1; }
grep -q "^info line: changed" "$work/drop_good.txt" || { echo "the info line did not change"; status=1; }
grep -q "^waveform: changed" "$work/drop_good.txt" || { echo "the waveform did not change"; status=1; }
grep -q "^finished: not taken" "$work/drop_bad.txt" || { echo "the broken file was taken"; status=1; }
grep -q "^info line: unchanged" "$work/drop_bad.txt" || { echo "the broken file changed the info line"; status=1; }
grep -q "^new window: Vornix" "$work/drop_bad.txt" || { echo "no message box for the broken file"; status=1; }
grep -q "blocks played" "$work/drop_edit.log" || { echo "vornix-host edit did not play"; status=1; }
exit $status
