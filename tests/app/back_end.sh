# Sourced by the scripts that play games against the stand-alone back end.
#
# `await_line FILE EXPR PID SECONDS` polls FILE until `sed -n EXPR` prints something of it, and
# prints the first line of that. It returns 1 when PID ends first and 2 when SECONDS run out.
await_line() {
    local file=$1 expr=$2 pid=$3 value= end=$((SECONDS + $4))
    until value=$(sed -n "$expr" "$file" 2>/dev/null | head -1); [ -n "$value" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        [ $SECONDS -lt $end ] || return 2
        sleep 0.1
    done
    echo "$value"
}

# `start_back_end SERVER DIR [LISTEN...]` starts zestory-server for a regular new account, with its
# data in DIR/server and its output in DIR/server.out, listening on LISTEN (by default a free
# loopback port), and waits until it listens. It sets `server_pid` and `server_url`; when the server
# does not start, it prints the server's output and returns 1.
start_back_end() {
    local program=$1 dir=$2
    shift 2
    local listen=("$@")
    [ ${#listen[@]} -gt 0 ] || listen=(--listen 127.0.0.1:0)
    mkdir -p "$dir/server"
    # Descriptor 3 is closed for the server: a caller may hold a relay's input open on it.
    "$program" "${listen[@]}" --data-dir "$dir/server" --new-account regular > "$dir/server.out" 2>&1 3>&- &
    server_pid=$!
    server_url=$(await_line "$dir/server.out" 's/^listening on //p' "$server_pid" 60) || {
        cat "$dir/server.out" >&2
        echo "zestory-server did not start" >&2
        return 1
    }
}
