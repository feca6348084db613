#!/usr/bin/env bash
# A player's game is killed in the middle of an online match and started again on the same data
# folder, against the same stand-alone back end: zestory-server on a free loopback port, and
# zestory-drive in real time against it. The player waits alone and gets the server's bot partner;
# some seconds into the match the game is killed. Started again, it goes back into the match at
# once: the same match (the server made one), its kitchen agrees with the server's, and its clock
# reads where the match is, not a new start. It then plays the match to the finish screen.
# Usage: rejoin_match.sh ZESTORY_SERVER ZESTORY_DRIVE FIRST_SCRIPT SECOND_SCRIPT
set -uo pipefail
server=$1
drive=$2
first=$3
second=$4
source "$(dirname "$0")/drive_failure.sh"
source "$(dirname "$0")/back_end.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/zestory-rejoin-XXXXXX")
server_pid=
game_pid=
trap '[ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null; [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "rejoin_match: $1"; exit 1; }

# Waits for the first line of FILE that holds TEXT while PROCESS runs; prints the line.
await() {
    local file=$1 text=$2 pid=$3 what=$4 limit=$5 line status
    line=$(await_line "$file" "/$text/p" "$pid" "$limit")
    status=$?
    case $status in
        0) echo "$line" ;;
        1) drive_failure "$file" >&2; echo "rejoin_match: $what: the process ended" >&2 ;;
        *) tail -40 "$file" >&2; echo "rejoin_match: $what: nothing in $limit s" >&2 ;;
    esac
    return $status
}

# The seconds left on the match clock of a dump line ("01:23" on the HUD).
clock_of() {
    local text
    text=$(grep -o '"text":"[0-9][0-9]:[0-9][0-9]"' <<< "$1" | head -1 | sed 's/.*"\([0-9]*\):\([0-9]*\)"/\1 \2/')
    [ -n "$text" ] || return 1
    read -r minutes seconds <<< "$text"
    echo $((10#$minutes * 60 + 10#$seconds))
}

mkdir -p "$work/game"
start_back_end "$server" "$work" || exit 1
url=$server_url

"$drive" --server "$url" --data-dir "$work/game" "$first" > "$work/first.out" 2>&1 &
game_pid=$!
before=$(await "$work/first.out" '"ArenaWindow"' "$game_pid" "the first launch's match" 240) || exit 1
before_at=$SECONDS
left_before=$(clock_of "$before") || fail "the first launch's HUD shows no clock: $before"
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=
echo "rejoin_match: killed with $left_before s left on the clock"

"$drive" --server "$url" --data-dir "$work/game" "$second" > "$work/second.out" 2>&1 &
game_pid=$!
after=$(await "$work/second.out" '"ArenaWindow"' "$game_pid" "the second launch's match" 120) || exit 1
after_at=$SECONDS
left_after=$(clock_of "$after") || fail "the second launch's HUD shows no clock: $after"
passed=$((after_at - before_at))
drift=$((left_before - left_after - passed))
echo "rejoin_match: back in the match with $left_after s left, $passed s later"
[ "$left_after" -lt "$left_before" ] || fail "the clock started again: $left_before s, then $left_after s"
[ "${drift#-}" -le 3 ] || fail "the clock is $drift s away from where the match is"
wait "$game_pid"
status=$?
game_pid=
[ "$status" = 0 ] || { drive_failure "$work/second.out"; fail "the second launch ended with $status"; }
grep -q '"FinishGameWindow"' "$work/second.out" || fail "the rejoined game showed no finish screen"

made=$(grep -c "match made" "$work/server/back_end.log")
[ "$made" = 1 ] || fail "the server made $made matches: the game did not go back into its own"
log=$(ls -t "$work/game"/Log*.txt | head -1)
if grep -E "entity is already exist|characterStatus is invalid|timer exception|the kitchen differs from the server's" "$log"; then
    fail "the rejoined game disagreed with the server"
fi
grep -qF "the kitchen agrees with the server's" "$log" || fail "the rejoined game never compared its kitchen with the server's"
echo "rejoin_match: the killed game came back into the same match and kitchen, its clock where the match was, and played it to the finish"
