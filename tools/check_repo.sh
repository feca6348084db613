#!/usr/bin/env bash
# Repository checks that ./test runs before the tests: formatting, the include table and the
# co_await rule. Each prints what is wrong and fails.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
status=0

# Formatting of our own C++ (generated code lives in build/).
mapfile -t files < <(git ls-files -co --exclude-standard -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' \
    'server/*.h' 'server/*.cpp' 'bench/*.h' 'bench/*.cpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#files[@]} -gt 0 ]; then
    bad=$(clang-format --dry-run "${files[@]}" 2>&1 | grep -oE '^[^:]+:[0-9]+' | cut -d: -f1 | sort -u)
    if [ -n "$bad" ]; then
        echo "check: badly formatted (run clang-format -i):" >&2
        echo "$bad" | sed 's/^/  /' >&2
        status=1
    fi
fi

python3 "$root/tools/check_layers.py" || status=1
python3 "$root/tools/check_coawait.py" || status=1
exit $status
