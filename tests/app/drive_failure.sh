# Sourced by the scripts that run zestory-drive: `drive_failure FILE` prints why the run whose
# output is FILE failed. The driver writes the failing command and its reason first, then the
# screen's dump (one long line) and the end of the game's log, so the end of the file alone
# shows the log and hides the reason. Any other output is shown by its end.
drive_failure() {
    local file=$1
    [ -f "$file" ] || return 0
    grep '^zestory-drive: ' "$file"
    if grep -q '^log:$' "$file"; then
        grep -E -A1 '^(start|line [0-9]+: )' "$file" | grep -v '^--$' | cut -c1-2000
        sed -n '/^log:$/,$p' "$file" | tail -40
    else
        tail -40 "$file"
    fi
}
