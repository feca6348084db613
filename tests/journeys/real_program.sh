#!/usr/bin/env bash
# The real game under a virtual X server, played with real clicks: a first launch shows the
# privacy window, a click on its accept button lets start-up register with the local back end
# and enter, and a request to end closes the program with status 0.
# Usage: real_program.sh ZESTORY      (exits 77, skipped, without xvfb-run or xdotool)
set -uo pipefail
game=$1
for tool in xvfb-run xdotool; do
    command -v $tool > /dev/null || { echo "real_program: no $tool, skipped"; exit 77; }
done
data=$(mktemp -d "${TMPDIR:-/tmp}/zestory-real-XXXXXX")
trap 'rm -rf "$data"' EXIT
export ZESTORY_GAME="$game" ZESTORY_DATA="$data"
# No session bus. Without an address the bus library starts its launcher for one by forking the
# game, and the forked copy of a program of many threads built with the address checker can stop
# dead in its allocator, so that the game waits for it and never opens its window.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$data/no-session-bus"
xvfb-run -a -s "-screen 0 540x960x24" bash -c '
    set -u
    fail() {
        echo "real_program: $1"
        tail -5 "$ZESTORY_DATA/Log0.txt" 2>/dev/null
        tail -20 "$ZESTORY_DATA/out.txt" 2>/dev/null
        kill $pid 2>/dev/null
        exit 1
    }
    # Polls `test` for up to $2 seconds.
    until_true() { local end=$((SECONDS + $2)); until eval "$1"; do [ $SECONDS -lt $end ] || return 1; sleep 0.2; done; }
    "$ZESTORY_GAME" --data-dir "$ZESTORY_DATA" --size 540x960 > "$ZESTORY_DATA/out.txt" 2>&1 &
    pid=$!
    # A slow start (a sanitizer build among many tests) is waited for as long as the program runs.
    until_true "window=\$(xdotool search --onlyvisible --name Zestory 2>/dev/null | head -1); [ -n \"\$window\" ] || ! kill -0 $pid 2>/dev/null" 180 ||
        fail "no window within 180 s"
    [ -n "$window" ] || fail "the program ended before its window showed"
    until_true "grep -q ShowGDPRStart \"$ZESTORY_DATA/Log0.txt\" 2>/dev/null" 60 || fail "no privacy window"
    # The accept button: the lower of the window'"'"'s two, in the middle (pixels from the top left).
    until_true "xdotool mousemove --window $window 270 665 click 1; sleep 0.3; grep -q \"\\\"isGDPRAccepted\\\":true\" \"$ZESTORY_DATA/DeviceProfile.json\"" 60 ||
        fail "the accept button took no click"
    until_true "grep -q \"the game is entered\" \"$ZESTORY_DATA/Log0.txt\"" 120 || fail "start-up did not reach the game"
    # The system asks the program to end (as a logout does): it quits as from a click on its close box.
    kill -TERM $pid
    until_true "! kill -0 $pid 2>/dev/null" 30 || fail "the program did not end"
    wait $pid
    status=$?
    [ $status = 0 ] || { cat "$ZESTORY_DATA/out.txt"; fail "the program ended with $status"; }
    echo "real_program: privacy accepted by a click, the game entered and ended"
'
