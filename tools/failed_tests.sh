#!/usr/bin/env bash
# After a CTest run in the current build tree: one short digest of each failed test, the lines
# that say why it failed, so that the end of a long log names the cause and not only the test.
# The failed tests are those of LastTestsFailed.log, which CTest rewrites only when a test fails:
# when it is older than LastTest.log, the last run failed no test and nothing is printed.
# Usage: tools/failed_tests.sh [LINES_PER_TEST]
set -euo pipefail
log=Testing/Temporary/LastTest.log
failed=Testing/Temporary/LastTestsFailed.log
[ -f "$log" ] && [ -s "$failed" ] && ! [ "$failed" -ot "$log" ] || exit 0
echo "Why they failed:"
awk -v keep="${1:-6}" '
    # Its output; a test that was not run has none.
    function digest(name) {
        printf "-- %s%s\n", name, name in time ? " (" time[name] ")" : ""
        if (!count[name]) { print "   (no output)"; return }
        # From the first line that tells why, else the last lines.
        n = count[name]; first = 0
        for (p = 1; p <= 3 && !first; ++p)
            for (i = 1; i <= n && !first; ++i)
                if (lines[name, i] ~ telling[p]) first = i
        if (!first) first = n > keep ? n - keep + 1 : 1
        for (i = first; i <= n && i < first + keep; ++i) print "   " substr(lines[name, i], 1, 200)
    }
    BEGIN {
        telling[1] = "Failure|FAILED"
        telling[2] = "Sanitizer|Tracer|signal|Abort|Killed|timed out"
        telling[3] = "[Ee]rror"
    }
    # LastTestsFailed.log: "NUMBER:NAME", one a line.
    FNR == NR { if (sub(/^[0-9]+:/, "")) order[++failures] = $0; next }
    /^[0-9]+\/[0-9]+ Testing: / { name = substr($0, index($0, ": ") + 2); count[name] = 0; inside = 0; next }
    /^Output:$/ { inside = 1; getline; next }
    /^<end of output>$/ { inside = 0; next }
    inside { lines[name, ++count[name]] = $0; next }
    /^Test time = / { time[name] = $4 " s" }
    END { for (f = 1; f <= failures; ++f) digest(order[f]) }
' "$failed" "$log"
