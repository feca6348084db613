#!/usr/bin/env bash
# After a CTest run in the current build tree: one short digest of each failed test, the lines
# that say why it failed, so that the end of a long log names the cause and not only the test.
# Usage: tools/failed_tests.sh [LINES_PER_TEST]
#        tools/failed_tests.sh --checker-crashes
#   The second form prints nothing, and succeeds when every failed test failed only because the
#   leak checker itself crashed at its exit (its tracer dies now and then in a process that has
#   loaded the GL driver), with no sign of a failure of its own.
set -euo pipefail
log=Testing/Temporary/LastTest.log
mode=digest
[ "${1:-}" = --checker-crashes ] && mode=checker && shift
if [ ! -f "$log" ] || [ ! -s Testing/Temporary/LastTestsFailed.log ]; then
    [ $mode = digest ] || exit 1
    exit 0
fi
[ $mode = digest ] && echo "Why they failed:"
awk -v keep="${1:-6}" -v mode=$mode '
    function flush() {
        if (name == "" || passed) return
        if (mode == "checker") {
            crashed = failedOwn = 0
            for (i = 1; i <= n; ++i) {
                if (lines[i] ~ /LeakSanitizer has encountered a fatal error/) crashed = 1
                if (lines[i] ~ own) failedOwn = 1
            }
            if (!crashed || failedOwn) other = 1
            ++failed
            return
        }
        printf "-- %s (%s)\n", name, time
        if (n == 0) { print "   (no output)"; return }
        # From the first line that tells why, else the last lines.
        first = 0
        for (p = 1; p <= 3 && !first; ++p)
            for (i = 1; i <= n && !first; ++i)
                if (lines[i] ~ telling[p]) first = i
        if (!first) first = n > keep ? n - keep + 1 : 1
        for (i = first; i <= n && i < first + keep; ++i) print "   " substr(lines[i], 1, 200)
    }
    BEGIN {
        telling[1] = "Failure|FAILED"
        telling[2] = "Sanitizer|Tracer|signal|Abort|Killed|timed out"
        telling[3] = "[Ee]rror"
        own = ": Failure|\\[  FAILED  \\]|detected memory leaks|ERROR: AddressSanitizer|runtime error:|^dump: |^zestory-drive: |unexpected error"
    }
    /^[0-9]+\/[0-9]+ Testing: / { flush(); name = substr($0, index($0, ": ") + 2); n = 0; passed = 0; inside = 0; next }
    /^Output:$/ { inside = 1; getline; next }
    /^<end of output>$/ { inside = 0; next }
    inside { lines[++n] = $0; next }
    /^Test time = / { time = $4 " s" }
    /^Test Passed\.$/ { passed = 1 }
    END { flush(); if (mode == "checker") exit other || !failed }
' "$log"
