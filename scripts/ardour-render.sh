#!/usr/bin/env bash
# Renders the demo (the demo loop in slot 0, examples/demo.mid at 120 bpm)
# through a Linux build of the plug-in in Ardour, the VST 2 library, the
# VST 3 bundle or the LV2 bundle, with Ardour's own headless tools: its
# scanner for the format (LV2 needs none), ardour7-lua to build a session
# that holds the plug-in on a MIDI track, ardour7-export to render the
# session range.
#
#   scripts/ardour-render.sh PLUGIN.so|.vst3|.lv2 OUT.wav [--host VORNIX-HOST] [--rate HZ] [--bars N] [--keep DIR]
#                            [--automate SYMBOL=VALUE]...
#
# OUT.wav is 32-bit float at the session rate (default 48000); the length is
# N bars (default 8) at the demo's 120 bpm. Our host writes the demo state
# (--save-state) with the very library Ardour loads, since the state keeps
# the loop's path relative to the library's folder; the state goes into the
# saved session as the plug-in's chunk, as a project saved with it holds it.
# For LV2 the state Ardour saved gets the loop in slot 0 the way our host's
# --loop places one.
# --automate (LV2) gives the parameter SYMBOL an automation lane in Ardour
# that holds VALUE (0..1) from the start.
# Ardour runs with a home, configuration and cache of its own in a temporary
# folder and finds only this plug-in; --keep DIR keeps that folder.
# Exit status 3: Ardour's tools are not installed.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: scripts/ardour-render.sh PLUGIN.so|.vst3|.lv2 OUT.wav [--host VORNIX-HOST] [--rate HZ] [--bars N] [--keep DIR] [--automate SYMBOL=VALUE]..." >&2
  exit 2
}
[ $# -ge 2 ] || usage
plugin=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
host=$ROOT/build/linux/vornix-host rate=48000 bars=8 keep="" automate=()
while [ $# -gt 0 ]; do
  case $1 in
    --host) host=$(realpath "$2") ;;
    --rate) rate=$2 ;;
    --bars) bars=$2 ;;
    --keep) keep=$2 ;;
    --automate)
      [[ ${2:-} =~ ^[a-z0-9_]+=[0-9.]+$ ]] || { echo "ardour-render: --automate takes SYMBOL=VALUE" >&2; exit 2; }
      automate+=("$2") ;;
    *) usage ;;
  esac
  shift 2 || usage
done
[[ $rate =~ ^[0-9]+$ ]] || { echo "ardour-render: --rate takes a whole number of Hz" >&2; exit 2; }
[[ $bars =~ ^[0-9]+$ ]] || { echo "ardour-render: --bars takes a whole number" >&2; exit 2; }
[ -e "$plugin" ] || { echo "ardour-render: no plug-in at '$plugin'" >&2; exit 1; }
case $plugin in
  *.vst3) format=VST3 scanner=ardour-vst3-scanner ;;
  *.lv2) format=LV2 scanner="" ;;
  *) format=LXVST scanner=ardour-vst-scanner ;;
esac
[ -x "$host" ] || { echo "ardour-render: no vornix-host at '$host'" >&2; exit 1; }

ARDOUR_LIB=/usr/lib/ardour7
for tool in ardour7-lua ardour7-export; do
  command -v "$tool" >/dev/null || { echo "ardour-render: $tool is not installed (Debian package ardour)" >&2; exit 3; }
done
[ -z "$scanner" ] || [ -x "$ARDOUR_LIB/$scanner" ] || { echo "ardour-render: $ARDOUR_LIB/$scanner is missing" >&2; exit 3; }

work=$(mktemp -d /tmp/vornix-ardour.XXXXXX)
# The folder goes at the end, or moves to --keep DIR (also after a failure).
finish() {
  if [ -n "$keep" ]; then
    rm -rf "$keep" && mv "$work" "$keep" && echo "ardour-render: kept $keep"
  else
    rm -rf "$work"
  fi
}
trap finish EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
# Only this plug-in in every search path Ardour 7 reads.
# (LV2: Ardour's own bundles stay in the path, it needs some of them.)
export LXVST_PATH=$work/vst VST_PATH=$work/vst VST3_PATH=$work/vst3 LV2_PATH=$work/lv2:/usr/lib/lv2
mkdir -p "$work/vst" "$work/vst3" "$work/lv2" "$XDG_CONFIG_HOME/ardour7/scripts"
if [ $format = VST3 ]; then
  cp -r "$plugin" "$work/vst3/"
  library=$work/vst3/$(basename "$plugin")
elif [ $format = LV2 ]; then
  cp -r "$plugin" "$work/lv2/"
  library=$work/lv2/$(basename "$plugin")
else
  cp "$plugin" "$work/vst/"
  library=$work/vst/$(basename "$plugin")
fi
# Ardour takes a cache whose time (whole seconds) is not after the plug-in's
# as stale; the copy gets a time in the past.
find "$library" -exec touch -d "@$(($(date +%s) - 10))" {} +
log=$work/ardour.log

# The scanner writes Ardour's plug-in cache; the session tools only read it.
if [ -n "$scanner" ]; then
  LD_LIBRARY_PATH=$ARDOUR_LIB "$ARDOUR_LIB/$scanner" -f -q "$library" >>"$log" 2>&1 ||
    { cat "$log"; echo "ardour-render: Ardour's scanner rejects '$plugin'" >&2; exit 1; }
fi
if [ $format = LV2 ]; then
  # The plug-in's URI: the subject the manifest calls an lv2:Plugin.
  id=$(grep -B1 "a lv2:Plugin" "$library/manifest.ttl" | sed -n 's/^<\(.*\)>$/\1/p' | head -1)
elif [ $format = VST3 ]; then
  id=$(sed -n 's/.*<VST3Info uid="\([0-9A-F]*\)".*/\1/p' "$XDG_CACHE_HOME"/ardour7/vst/*.v3i | head -1)
else
  id=$(sed -n 's/.*<VST2Info id="\([0-9]*\)".*/\1/p' "$XDG_CACHE_HOME"/ardour7/vst/*.v2i | head -1)
fi
[ -n "$id" ] || { echo "ardour-render: the scan found no plug-in in '$plugin'" >&2; exit 1; }

if [ $format != LV2 ]; then
  "$host" render "$library" -o "$work/state-run.wav" --seconds 0.01 \
    --loop "0=$ROOT/examples/demo_loop.wav" --save-state "$work/demo.fxb" >>"$log" 2>&1 ||
    { cat "$log"; echo "ardour-render: our host could not make the demo state" >&2; exit 1; }
  state=("$work/demo.fxb")
else
  state=(--loop "$ROOT/examples/demo_loop.wav")
fi
notes="Vornix Test Notes"
python3 "$ROOT/tests/ardour/ardour_session.py" notes "$ROOT/examples/demo.mid" "$rate" "$notes" \
  "$XDG_CONFIG_HOME/ardour7/scripts/vornix_test_notes.lua"

ardour7-lua "$ROOT/tests/ardour/make_session.lua" "$work/session" demo "$rate" $format "$id" "$notes" "${automate[@]}" >"$work/lua.log" 2>&1 || true
cat "$work/lua.log" >>"$log"
grep -q "^make_session: $work/session:" "$work/lua.log" ||
  { grep -i "make_session\|error" "$work/lua.log" >&2; echo "ardour-render: no session was made" >&2; exit 1; }
python3 "$ROOT/tests/ardour/ardour_session.py" prepare "$work/session/demo.ardour" "$((bars * 2))" "${state[@]}"

rm -f "$out"
ardour7-export -b float -o "$out" "$work/session" demo >>"$log" 2>&1 || true
[ -s "$out" ] || { tail -20 "$log"; echo "ardour-render: Ardour exported nothing" >&2; exit 1; }
echo "ardour-render: wrote $out"
