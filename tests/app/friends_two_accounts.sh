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
source "$(dirname "$0")/back_end.sh"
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

# A player's patience, in seconds, for what the other player's game should show.
patience=300

mkdir -p "$work/a" "$work/b"
start_back_end "$server" "$work" || fail "the back end did not start"
url=$server_url

"$drive" --server "$url" --data-dir "$work/a" "$scripts/friends_two_accounts.a.drive" > "$work/a.out" 2>&1 &
a_pid=$!
# Anna's code, as her add-friend window shows it (the code's letters leave out I, O, 0 and 1).
code=$(await_line "$work/a.out" '/"AddFriendWindow"/s/.*"text":"\([A-HJ-NP-Z2-9]\{6\}\)".*/\1/p' "$a_pid" $patience) ||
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
