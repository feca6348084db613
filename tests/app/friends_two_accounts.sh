#!/usr/bin/env bash
# Two accounts on one stand-alone back end become friends and play together, by real taps: the
# first player (Anna) shows her invite code, the second (Boris) types it in, Anna accepts, Boris
# finds her online in the friend picker and invites her, Anna takes the invitation from her lobby,
# both play the match, and each then finds both names on the event's ladder.
# The second game starts only once the first has shown her code, so the first player's waits run
# while the second game starts up: they wait for as long as a player would.
# Usage: friends_two_accounts.sh ZESTORY_SERVER ZESTORY_DRIVE SCRIPTS_DIR
set -uo pipefail
server=$1
drive=$2
scripts=$3
source "$(dirname "$0")/drive_failure.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/zestory-friends-XXXXXX")
server_pid=
a_pid=
stop() {
    [ -n "$a_pid" ] && kill "$a_pid" 2>/dev/null && wait "$a_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    a_pid=
    server_pid=
}
trap 'stop; rm -rf "$work"' EXIT
fail() {
    for side in a b; do
        [ -f "$work/$side.out" ] && { echo "---- game $side:"; drive_failure "$work/$side.out"; }
    done
    echo "friends_two_accounts: $1"
    exit 1
}

# Polls FILE until a line of it matches the sed expression EXPR, and prints what it captured;
# fails when PROCESS ends first or a player's patience (300 s) runs out.
wait_line() {
    local file=$1 expr=$2 pid=$3 value= end=$((SECONDS + 300))
    until value=$(sed -n "$expr" "$file" 2>/dev/null | head -1); [ -n "$value" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
    echo "$value"
}

mkdir -p "$work/server" "$work/a" "$work/b"
"$server" --listen 127.0.0.1:0 --data-dir "$work/server" --new-account regular > "$work/server.out" 2>&1 &
server_pid=$!
url=$(wait_line "$work/server.out" 's/^listening on //p' "$server_pid") || fail "the back end did not start"

"$drive" --server "$url" --data-dir "$work/a" "$scripts/friends_two_accounts.a.drive" > "$work/a.out" 2>&1 &
a_pid=$!
# Anna's code, as her add-friend window shows it (the code's letters leave out I, O, 0 and 1).
code=$(wait_line "$work/a.out" '/"AddFriendWindow"/s/.*"text":"\([A-HJ-NP-Z2-9]\{6\}\)".*/\1/p' "$a_pid") ||
    fail "Anna's game showed no invite code"
echo "friends_two_accounts: Anna's code is $code"
sed "s/@CODE@/$code/" "$scripts/friends_two_accounts.b.drive" > "$work/b.drive"
"$drive" --server "$url" --data-dir "$work/b" "$work/b.drive" > "$work/b.out" 2>&1
status_b=$?
wait "$a_pid"
status_a=$?
a_pid=
stop
[ "$status_a" = 0 ] || fail "Anna's game ended with $status_a"
[ "$status_b" = 0 ] || fail "Boris's game ended with $status_b"
grep -q "match made .* players=2" "$work/server/back_end.log" || fail "the two friends were not paired with each other"
echo "friends_two_accounts: friends by code, invited, played together and both on the ladder"
