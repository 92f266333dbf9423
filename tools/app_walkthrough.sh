#!/bin/bash
# A quick whole-application check in a real window: starts the release shell under a virtual X
# server on a fresh data folder and clicks with the mouse (xdotool) from the splash through the
# guest sign-in to the home screen and into the offline game's settings form; with --start it
# also presses Start there and waits for the offline table. The run ends with a screenshot of
# the last screen and a check of the log lines each step leaves.
#
#   tools/app_walkthrough.sh [--start] [OUT_DIR]     (default OUT_DIR: /tmp/zelto-walkthrough)
#
# Needs Xvfb and xdotool; exits 0 when every step was seen, 1 otherwise.
set -u
start_table=0
if [ "${1:-}" = "--start" ]; then start_table=1; shift; fi
out=${1:-/tmp/zelto-walkthrough}
root=$(cd "$(dirname "$0")/.." && pwd)
shell="$root/build/release/shell/zelto"
[ -x "$shell" ] || { echo "no $shell: build the release preset first" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }

rm -rf "$out"; mkdir -p "$out/data"
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x900x24 >/dev/null 2>&1 &
xvfb=$!
zelto=""
cleanup() {
    [ -n "$zelto" ] && kill "$zelto" 2>/dev/null
    kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

# The window shows the 1600 x 900 design area at 1280 x 720: a design point (x up from the
# bottom) is at (0.8 x, 720 - 0.8 y) in the window.
after=$([ $start_table = 1 ] && echo 28 || echo 20)
"$shell" --size 1280x720 --data "$out/data" --screenshot "$out/last.png" --after "$after" >"$out/zelto.log" 2>&1 &
zelto=$!
window=$(xdotool search --sync --name ZeltoTN | head -1)
click() {  # design x, design y, what
    local x y
    x=$(awk "BEGIN{print int($1 * 0.8)}"); y=$(awk "BEGIN{print int(720 - $2 * 0.8)}")
    xdotool mousemove --window "$window" "$x" "$y" click 1
    echo "$(date +%T) click $3 at design ($1, $2)"
}
sleep 12; click 800 450 "the title wall (tap to start)"
sleep 1;  click 800 292 "Guest"
sleep 3;  click 466 450 "the offline game tile"
if [ $start_table = 1 ]; then
    sleep 3; click 1024 180 "Start on the offline settings form"
fi
wait "$zelto"; zelto=""

ok=0
expect() {  # log text, step
    if grep -q "$1" "$out/zelto.log"; then echo "seen: $2"; else echo "MISSING: $2 ($1)"; ok=1; fi
}
expect "analytics screen SplashScene" "the splash screen"
expect "analytics screen HomeScene" "the home screen"
[ $start_table = 1 ] && expect "analytics screen ZeltoGameScene" "the offline table"
expect "screenshot .* saved" "the screenshot $out/last.png"
exit $ok
