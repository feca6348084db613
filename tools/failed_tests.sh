#!/usr/bin/env bash
# After a CTest run in the current build tree: one short digest of each failed test, the lines
# that say why it failed, so that the end of a long log names the cause and not only the test.
# Usage: tools/failed_tests.sh [LINES_PER_TEST]
set -euo pipefail
log=Testing/Temporary/LastTest.log
[ -f "$log" ] && [ -s Testing/Temporary/LastTestsFailed.log ] || exit 0
echo "Why they failed:"
awk -v keep="${1:-6}" '
    function flush() {
        if (name == "" || passed) return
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
    }
    /^[0-9]+\/[0-9]+ Testing: / { flush(); name = substr($0, index($0, ": ") + 2); n = 0; passed = 0; inside = 0; next }
    /^Output:$/ { inside = 1; getline; next }
    /^<end of output>$/ { inside = 0; next }
    inside { lines[++n] = $0; next }
    /^Test time = / { time = $4 " s" }
    /^Test Passed\.$/ { passed = 1 }
    END { flush() }
' "$log"
