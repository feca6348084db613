#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own files.
#   tools/tidy.sh            every file of src/, server/, bench/ and tests/
#   tools/tidy.sh FILE...    only these
# TIDY_JOBS sets how many files are read at once (3 by default: each clang-tidy is heavy).
# It reads build/release's compilation database, without the precompiled headers (clang cannot
# read the compiler's), so build the release tree first. Prints the warnings once each and exits
# non-zero when there is any.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
db="$root/build/release/compile_commands.json"
[ -f "$db" ] || { echo "tidy: no $db; build the release tree first" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zestory-tidy-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 - "$db" "$work/compile_commands.json" <<'PY'
import json, re, sys
entries = []
for entry in json.load(open(sys.argv[1])):
    if "cmake_pch" in entry["file"]:
        continue
    command = re.sub(r"-include \S+cmake_pch\.hxx", "", entry["command"])
    command = re.sub(r"\S*ccache-launch ", "", command)
    for flag in ("-Winvalid-pch", "-Wno-error=invalid-pch", "-fpch-preprocess", "-Wno-restrict", "-Werror"):
        command = command.replace(flag, "")
    entry["command"] = command
    entries.append(entry)
json.dump(entries, open(sys.argv[2], "w"))
PY
if [ $# -gt 0 ]; then
    files=()
    for f in "$@"; do files+=("$(cd "$(dirname "$f")" && pwd)/$(basename "$f")"); done
    pattern=$(printf '%s\n' "${files[@]}" | sed 's/[.[\*^$]/\\&/g' | paste -sd'|')
else
    pattern="$root/(src|server|bench|tests)/"
fi
run-clang-tidy -p "$work" -j "${TIDY_JOBS:-3}" -quiet "$pattern" > "$work/out.txt" 2>&1 || true
sed 's/\x1b\[[0-9;]*m//g' "$work/out.txt" | grep -E '^/.*: (warning|error):' | sed "s|^$root/||" | sort -u > "$work/found.txt" || true
cat "$work/found.txt"
count=$(wc -l < "$work/found.txt")
echo "tidy: $count finding(s)" >&2
[ "$count" -eq 0 ]
