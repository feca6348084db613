#!/usr/bin/env bash
# Repository checks that ./test runs before the tests: formatting, the include table, the
# co_await rule and the mutation runner's list of equivalents. Each prints what is wrong and fails. Usage: check_repo.sh [ROOT]
set -uo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "${1:-$tools/..}" && pwd)"
status=0
python3 "$tools/check_format.py" "$root" || status=1
python3 "$tools/check_layers.py" "$root" || status=1
python3 "$tools/check_coawait.py" "$root" || status=1
python3 "$tools/mutation/mutate.py" --check-equivalents --root "$root" || status=1
exit $status
