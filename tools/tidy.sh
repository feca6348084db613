#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own files.
#   tools/tidy.sh            every file of src/, server/, bench/ and tests/
#   tools/tidy.sh FILE...    only these (a header through one source that includes it)
# TIDY_JOBS sets how many files are read at once (3 by default: each clang-tidy is heavy).
# It reads build/release's compilation database, without the precompiled headers (clang cannot
# read the compiler's), so build the release tree first. Prints the warnings once each and exits
# non-zero when there is any.
set -euo pipefail
# The whole script is read before it runs, so that editing it during a long run cannot break that run.
{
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
    for f in "$@"; do files+=("$(realpath -m "$f")"); done
    # A header has no entry of its own: it is read through one source that includes it (the one
    # of its own name when there is one), as the build's dependency lists say.
    cat > "$work/sources.py" <<'PY'
import os, sys
build, wanted = sys.argv[1], sys.argv[2:]
includers, source = {}, None
for line in sys.stdin:
    if not line.startswith(" "):
        source = None
        continue
    path = os.path.normpath(os.path.join(build, line.strip()))
    if source is None:
        source = path
    else:
        includers.setdefault(path, []).append(source)
for f in wanted:
    if f.endswith((".cpp", ".cc")):
        print(f)
        continue
    found = sorted(set(includers.get(f, [])))
    if not found:
        print(f"tidy: no source includes {f}", file=sys.stderr)
        continue
    stem = os.path.splitext(os.path.basename(f))[0]
    own = [s for s in found if os.path.splitext(os.path.basename(s))[0] == stem]
    print((own or found)[0])
PY
    mapfile -t files < <(ninja -C "$root/build/release" -t deps | python3 "$work/sources.py" "$root/build/release" "${files[@]}")
    [ ${#files[@]} -gt 0 ] || { echo "tidy: nothing to read" >&2; exit 2; }
    pattern=$(printf '%s\n' "${files[@]}" | sort -u | sed 's/[.[\*^$]/\\&/g' | paste -sd'|')
else
    pattern="$root/(src|server|bench|tests)/"
fi
run-clang-tidy -p "$work" -j "${TIDY_JOBS:-3}" -quiet "$pattern" > "$work/out.txt" 2>&1 || true
sed 's/\x1b\[[0-9;]*m//g' "$work/out.txt" | grep -E '^/.*: (warning|error):' | sed "s|^$root/||" | sort -u > "$work/found.txt" || true
cat "$work/found.txt"
count=$(wc -l < "$work/found.txt")
echo "tidy: $count finding(s)" >&2
[ "$count" -eq 0 ]
exit $?
}
