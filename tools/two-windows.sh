#!/usr/bin/env bash
# Two desktop shells at one online table of zelto-test-server, driven by real X input
# (xdotool) on a virtual screen: ann creates a two-player table (score limit 101), bob finds and
# joins it, ann opens bob's details card and sends an emoji, both tick ready, and each then
# plays turns (a tap on the main deck, the hand's last card dragged onto the discard pile).
# Screenshots of every step go to OUT (default /tmp/two-windows).
#
#   tools/two-windows.sh [BUILD_DIR] [OUT] [TURNS] [LANGUAGE]
#
# Needs Xvfb, xdotool, xwd and netpbm (xwdtopnm, pamcut, pnmtopng). The coordinates are the
# design points of the 1600 x 900 windows, which sit side by side on a 3200 x 900 screen.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
OUT=${2:-/tmp/two-windows}
TURNS=${3:-4}
LANGUAGE=${4:-en}
mkdir -p "$OUT/assets/configs" "$OUT/ann" "$OUT/bob"
DISPLAY_NUM=:$((90 + RANDOM % 50))
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

"$BUILD/tools/zelto-test-server" --assets assets --ws-port 0 --api-port 0 > "$OUT/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q "ready" "$OUT/server.log" && break; sleep 0.1; done
WS=$(grep -o 'ws://[^ ]*' "$OUT/server.log")
API=$(grep -o 'http://[^ ]*' "$OUT/server.log")
printf '{"api_url": "%s", "ws_url": "%s", "ca_cert": ""}\n' "$API" "$WS" > "$OUT/assets/configs/server.json"

Xvfb "$DISPLAY_NUM" -screen 0 3200x900x24 > "$OUT/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$DISPLAY_NUM
sleep 1

shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left "$2" -top 0 -width 1600 -height 900 | pnmtopng > "$OUT/$1.png"; }
# click X Y (window offset added by the caller)
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep "${3:-0.4}"; }
drag() {  # drag X0 Y0 X1 Y1
    xdotool mousemove --sync "$1" "$2" mousedown 1; sleep 0.2
    for f in 1 2 3 4 5; do
        xdotool mousemove --sync $(( $1 + ($3 - $1) * f / 5 )) $(( $2 + ($4 - $2) * f / 5 )); sleep 0.08
    done
    xdotool mouseup 1; sleep 0.3
}
window() {  # window USER X: starts a shell and moves its window to x
    "$BUILD/shell/zelto" --size 1600x900 --lobby --user "$1" --data "$OUT/$1" --assets "$OUT/assets" --language "$LANGUAGE" $3 > "$OUT/$1.log" 2>&1 &
    pids+=($!)
    local before; before=$(xdotool search --name ZeltoTN 2>/dev/null | sort || true)
    for _ in $(seq 50); do
        local now; now=$(xdotool search --name ZeltoTN 2>/dev/null | sort || true)
        local new; new=$(comm -13 <(echo "$before") <(echo "$now") | head -1)
        if [ -n "$new" ]; then xdotool windowmove "$new" "$2" 0; sleep 1; return; fi
        sleep 0.2
    done
    echo "no window for $1" >&2; exit 1
}

# ann: the create view, two players, score limit 101 (three steps down from 301 wrap to 1001:
# nine steps), create.
window ann 0 "--lobby-view create"
sleep 2
click 1020 445
for _ in $(seq 2); do click 668 595 0.3; done
shot 01-ann-create 0
click 185 820 3
shot 02-ann-table 0

# bob: find a table, the last page (the world has three tables before ann's), its free seat.
window bob 1600 ""
sleep 2
click $((1600 + 400)) 460 1.5
for _ in 1 2 3; do click $((1600 + 1503)) 520 0.8; done
shot 03-bob-find 1600
click $((1600 + 955)) 285 4
shot 04-ann-two-seats 0

# ann: bob's details card (the owner sees the kick-out before the start), then close it.
click 800 75 1.5
shot 05-ann-details 0
click 1069 279 0.5
# ann: the chat picker and the first emoji; bob sees the bubble at the top.
click 60 750 1
shot 06-ann-picker 0
click 1105 303 0.8
shot 07-bob-bubble 1600

# Both ready: the game starts; the dealer (bob, seat 1 by the seed) plays first.
click 800 630 0.3
click $((1600 + 800)) 630 9
shot 08-ann-game 0
shot 09-bob-game 1600

# Turns: the player on turn takes from the main deck (not the dealer's first turn) and drags
# the hand's last card onto the discard pile. Who is on turn alternates from bob.
x=1600
for t in $(seq "$TURNS"); do
    if [ "$t" -gt 1 ]; then click $((x + 582)) 392 2.5; fi
    drag $((x + 1120)) 800 $((x + 800)) 368
    sleep 3
    shot "$(printf '1%d-turn-%d' "$t" "$t")" "$x"
    x=$(( x == 0 ? 1600 : 0 ))
done
echo "screenshots in $OUT"
