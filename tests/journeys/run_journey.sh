#!/usr/bin/env bash
# Runs a journey: its scripts (NAME.drive, or NAME.1.drive, NAME.2.drive, ... as launches one
# after another) through zestory-drive in one fresh data folder, which goes afterwards.
# Usage: run_journey.sh ZESTORY_DRIVE JOURNEY_DIR NAME
# NAME.args, when there, holds the driver's options for every launch (e.g. --new-account regular).
# NAME.N.later, when there, holds the seconds that pass on the driver's clock before launch N.
# NAME.check, when there, runs last with the data folder as its argument, to read what the game
# left there (its analytics, its profile).
set -uo pipefail
drive=$1
dir=$2
name=$3
data=$(mktemp -d "${TMPDIR:-/tmp}/zestory-journey-XXXXXX")
trap 'rm -rf "$data"' EXIT
shopt -s nullglob
scripts=("$dir/$name".[0-9].drive)
[ -f "$dir/$name.drive" ] && scripts=("$dir/$name.drive" "${scripts[@]}")
if [ ${#scripts[@]} = 0 ]; then
    echo "run_journey: no script for $name in $dir" >&2
    exit 2
fi
args=()
[ -f "$dir/$name.args" ] && read -r -a args < "$dir/$name.args"
for script in "${scripts[@]}"; do
    echo "== $(basename "$script")"
    later="${script%.drive}.later"
    if [ -f "$later" ] && [ -f "$data/DriveClock.txt" ]; then
        millis=$(( $(cat "$data/DriveClock.txt") + $(cat "$later") * 1000 ))
        echo "$millis" > "$data/DriveClock.txt"
    fi
    "$drive" --data-dir "$data" "${args[@]}" "$script" || exit $?
done
if [ -f "$dir/$name.check" ]; then
    echo "== $name.check"
    "$dir/$name.check" "$data" || exit $?
fi
