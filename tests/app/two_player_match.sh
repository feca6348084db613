#!/usr/bin/env bash
# Two players on one stand-alone back end: zestory-server on a free loopback port, and two games
# (zestory-drive in real time against it) that enter the same online event together, are paired
# with each other, play the match to the finish screens and return to the lobby. Both finish
# screens show the server's goal counters, and whenever play was quiet each game's kitchen was the
# server's.
# With --lossy, the match datagrams pass a relay (lossy_relay.py) that delays them by 150 ms with
# jitter and drops a fifth of them each way: the match still ends, and the rest holds.
# Usage: two_player_match.sh [--lossy] ZESTORY_SERVER ZESTORY_DRIVE SCRIPT
set -uo pipefail
lossy=
[ "${1:-}" = --lossy ] && { lossy=1; shift; }
server=$1
drive=$2
script=$3
relay_program="$(dirname "$0")/lossy_relay.py"
source "$(dirname "$0")/drive_failure.sh"
source "$(dirname "$0")/back_end.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/zestory-two-XXXXXX")
server_pid=
relay_pid=
stop_server() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    server_pid=
    if [ -n "$relay_pid" ]; then
        exec 3>&-  # the relay ends when its input closes
        wait "$relay_pid" 2>/dev/null
        relay_pid=
    fi
}
trap 'stop_server; rm -rf "$work"' EXIT
fail() { echo "two_player_match: $1"; exit 1; }

# Lines that show the two games and the server disagreeing about the kitchen; the last is a game
# whose kitchen, while play was quiet, was not the one of the server's snapshot.
disagreement="entity is already exist|characterStatus is invalid|timer exception|the kitchen differs from the server's"
agreement="the kitchen agrees with the server's"
rebuilt="a held thing differs from the server's and is rebuilt"

# Both finish screens show the goal counters of the server's finish, above 0: each cook's in a
# duel, their sum in co-op (the server logs them with the match's end).
check_counters() {
    local dir=$1 finished goals coop total=0 value side
    finished=$(grep "match finished" "$dir/server/back_end.log" | tail -1)
    goals=$(sed -n 's/.* goals=\([0-9,]*\).*/\1/p' <<< "$finished")
    coop=$(sed -n 's/.* coop=\([01]\).*/\1/p' <<< "$finished")
    [ -n "$goals" ] && [ -n "$coop" ] || fail "the server logged no finish counters: $finished"
    local counters=() shown=()
    IFS=, read -r -a counters <<< "$goals"
    for value in "${counters[@]}"; do total=$((total + value)); done
    if [ "$coop" = 1 ]; then shown=("$total"); else shown=("${counters[@]}"); fi
    for value in "${shown[@]}"; do
        [ "$value" -gt 0 ] || fail "a goal counter of the server's finish is 0 (goals $goals)"
        for side in a b; do
            grep '"FinishGameWindow"' "$dir/$side.out" | grep -qF "\"text\":\"$value\"" ||
                fail "game $side's finish screen does not show $value (the server's goals $goals, co-op $coop)"
        done
    done
    echo "two_player_match: both finish screens show the server's goals $goals (co-op $coop)"
}

# One try: a fresh server and two games started together. The server pairs players who wait
# within a few seconds of each other; a game left alone gets a bot partner, and the try says so.
play_once() {
    local dir=$1
    mkdir -p "$dir/a" "$dir/b"
    local listen=(--listen 127.0.0.1:0)
    if [ -n "$lossy" ]; then
        # The relay listens on 127.0.0.2 at the port that the server then takes on 127.0.0.1, and
        # the server's tokens send the games to the relay.
        mkfifo "$dir/relay.in"
        python3 "$relay_program" --front 127.0.0.2 --delay-ms 150 --jitter-ms 40 --loss 0.2 \
            < "$dir/relay.in" > "$dir/relay.out" 2>&1 &
        relay_pid=$!
        exec 3> "$dir/relay.in"
        local port
        port=$(await_line "$dir/relay.out" 's/^relay on //p' "$relay_pid" 60) || {
            cat "$dir/relay.out"
            fail "the relay did not start"
        }
        listen=(--listen "127.0.0.1:$port" --match-address 127.0.0.2)
    fi
    start_back_end "$server" "$dir" "${listen[@]}" || exit 1
    local url=$server_url
    "$drive" --server "$url" --data-dir "$dir/a" "$script" > "$dir/a.out" 2>&1 3>&- &
    local a=$!
    "$drive" --server "$url" --data-dir "$dir/b" "$script" > "$dir/b.out" 2>&1 3>&- &
    local b=$!
    wait $a
    local status_a=$?
    wait $b
    local status_b=$?
    stop_server
    for side in a b; do
        local status=status_$side
        if [ "${!status}" != 0 ]; then
            drive_failure "$dir/$side.out"
            fail "game $side ended with ${!status}"
        fi
        if grep -E "$disagreement" "$dir/$side/Log0.txt"; then fail "game $side disagreed with the server"; fi
        grep -qF "$agreement" "$dir/$side/Log0.txt" || fail "game $side never compared a quiet kitchen with the server's"
        grep -q '"FinishGameWindow"' "$dir/$side.out" || fail "game $side showed no finish screen"
    done
    [ -n "$lossy" ] && echo "two_player_match: $(tail -1 "$dir/relay.out")"
    # Things the server's snapshots rebuilt: on a clean link only where the partner's cook took
    # a thing first, which the two games' cooks seldom contest within a frame.
    echo "two_player_match: held things rebuilt: game a $(grep -cF "$rebuilt" "$dir/a/Log0.txt")," \
        "game b $(grep -cF "$rebuilt" "$dir/b/Log0.txt")"
    grep -q "match made .* players=2" "$dir/server/back_end.log" || return 1
    check_counters "$dir"
}

for try in 1 2 3; do
    if play_once "$work/try$try"; then
        echo "two_player_match: two games paired, played to their finish screens and returned to the lobby${lossy:+ over a lossy link}"
        exit 0
    fi
    echo "two_player_match: try $try: the games were not paired with each other"
done
fail "the games were never paired"
