#!/usr/bin/env python3
"""tools/mutation/mutate.py, the mutation runner: each operator makes the one-line mutants that it
should and none in comments, strings, preprocessor lines or code where it cannot compile; and a run
over a tiny project kills what its test catches, lets the rest survive, times out an endless loop,
skips a listed equivalent, resumes, and leaves every tree as it was, interrupted or not.
Usage: mutation_test.py REPO_ROOT"""
import importlib.util
import json
import os
import pathlib
import signal
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(sys.argv[1]).resolve()
RUNNER = ROOT / "tools/mutation/mutate.py"
spec = importlib.util.spec_from_file_location("mutate", RUNNER)
mutate = importlib.util.module_from_spec(spec)
sys.modules["mutate"] = mutate
spec.loader.exec_module(mutate)

# (a line of C++, the mutants that it must give as (operator, mutated line), or None when it must
# give exactly those; lines in `absent` it must never give)
OPERATOR_CASES = [
    ("    if (a == b && c < d) {",
     {("cmp_flip", "    if (a != b && c < d) {"), ("cmp_flip", "    if (a == b && c <= d) {"),
      ("logic_flip", "    if (a == b || c < d) {"),
      ("branch_always", "    if (true || (a == b && c < d)) {"),
      ("branch_never", "    if (false && (a == b && c < d)) {")}, True),
    ("    } else if (x >= limit || !ready) {",
     {("cmp_flip", "    } else if (x > limit || !ready) {"), ("logic_flip", "    } else if (x >= limit && !ready) {"),
      ("not_removed", "    } else if (x >= limit || ready) {"),
      ("branch_always", "    } else if (true || (x >= limit || !ready)) {"),
      ("branch_never", "    } else if (false && (x >= limit || !ready)) {")}, True),
    ("    return count > 3;",
     {("cmp_flip", "    return count >= 3;"), ("const_plus_one", "    return count > 4;"),
      ("const_minus_one", "    return count > 2;"), ("return_replaced", "    return {};")}, True),
    ("    return true;", {("return_replaced", "    return false;")}, True),
    ("    return 0;", {("const_plus_one", "    return 1;")}, True),
    ("ZESTORY_COMPONENT(AudioManager);", set(), True),
    ("    ZESTORY_CHECK(ready);", set(), True),
    ("    level.presenter.Show(*device);", {("call_removed", "    {}")}, True),
    ("    ContentChangedEvent.Raise(id);", {("event_removed", "    {}")}, True),
    ("    owner->count += 2;",
     {("field_write_dropped", "    {}"), ("const_plus_one", "    owner->count += 3;"),
      ("const_minus_one", "    owner->count += 1;")}, True),
    ("    ++served;", {("field_write_dropped", "    {}")}, True),
    ("    limits[i] = 1.5f * 2e3 + 0x10;", {("field_write_dropped", "    {}")}, True),
    # Nothing to mutate: comments, strings, templates, shifts, arrows, declarations, keywords.
    ("    // if (a == b) { return true; }", set(), True),
    ('    Log("a == b && !c, 3 < 4");', {("call_removed", "    {}")}, True),
    ("    std::vector<std::pair<int, int>> items = Make(x->y << 2);", {("const_plus_one", None),
                                                                        ("const_minus_one", None)}, True),
    ("    std::string name(value);", set(), True),
    ("    return *this;", set(), True),
    ("    case 3:", set(), True),
    ("    if (auto* found = Find(id)) {", set(), True),
    ("    bool operator!=(const Coord& other) const;", set(), True),
]


def operator_failures() -> list:
    failures = []
    for line, expected, exact in OPERATOR_CASES:
        got = {(m.operator, m.mutated) for m in mutate.mutants_of_text("src/x/x.cpp", line + "\n")}
        wanted = {(op, text) for op, text in expected if text is not None}
        loose = {op for op, text in expected if text is None}
        extra = {g for g in got if g not in wanted and g[0] not in loose}
        missing = (wanted - got) | {(op, "any") for op in loose if op not in {g[0] for g in got}}
        if missing or (exact and extra):
            failures.append(f"{line!r}: missing {sorted(missing)}, unexpected {sorted(extra)}")
    # State across lines: a block comment, a raw string and a continued macro hold no mutants.
    text = "/* if (a == b) {\n   return true; */\nconst char* s = R\"(\nreturn true;\n)\";\n" \
           "#define TWICE(x) \\\n    ((x) == 2)\nint y = z == 1;\n"
    got = [(m.line, m.operator) for m in mutate.mutants_of_text("src/x/x.cpp", text)]
    if any(number != 8 for number, _ in got) or ("cmp_flip" not in {op for _, op in got}):
        failures.append(f"comments, raw strings and macros: mutants {got}")
    # A listed equivalent matches on the line's text wherever the line has moved.
    entry = mutate.Equivalent("src/x/x.cpp", "cmp_flip", "return a > b;", None, "why")
    moved = mutate.mutants_of_text("src/x/x.cpp", "\n\n    return a > b;\n")
    if not any(entry.matches(m) for m in moved if m.operator == "cmp_flip"):
        failures.append("an equivalent entry does not match its line once the line has moved")
    # `#N` picks one of several lines of the same text.
    second = mutate.Equivalent("src/x/x.cpp", "call_removed", "Reset();", None, "why", 2)
    twice = mutate.mutants_of_text("src/x/x.cpp", "    Reset();\n    Other();\n    Reset();\n")
    if [m.line for m in twice if second.matches(m)] != [3]:
        failures.append("an equivalent entry with #2 does not pick the second line of its text")
    # A line of which the operator makes several mutants: an entry holds for the one it names, for
    # all with `*`, and for none when it does not say.
    line = "return a < 1 && b > 2;"
    made = mutate.mutants_of_text("src/x/x.cpp", "    " + line + "\n")
    flips = [m for m in made if m.operator == "cmp_flip"]
    shifts = [m for m in made if m.operator == "const_plus_one"]
    named = mutate.Equivalent("src/x/x.cpp", "cmp_flip", line, "return a <= 1 && b > 2;", "why")
    unsaid = mutate.Equivalent("src/x/x.cpp", "cmp_flip", line, None, "why")
    every = mutate.Equivalent("src/x/x.cpp", "const_plus_one", line, "*", "why")
    if len(flips) != 2 or [named.matches(m) for m in flips].count(True) != 1 or any(unsaid.matches(m) for m in flips):
        failures.append(f"an entry of a line with several mutants of its kind: {[m.mutated for m in flips]}")
    if len(shifts) != 2 or not all(every.matches(m) for m in shifts):
        failures.append("an entry with * does not hold for every mutant of its kind on its line")
    # A folder's entry holds for its line in each file below the folder, and in no other.
    folder = mutate.Equivalent("src/x/", "call_removed", "Base::Describe(fields);", None, "why")
    calls = "    Base::Describe(fields);\n"
    held = [rel for rel in ("src/x/a.cpp", "src/x/y/b.cpp", "src/xy/c.cpp", "server/x/d.cpp")
            if any(folder.matches(m) for m in mutate.mutants_of_text(rel, calls))]
    if held != ["src/x/a.cpp", "src/x/y/b.cpp"]:
        failures.append(f"a folder's equivalent entry holds in {held}")
    return failures


CMAKE = """cmake_minimum_required(VERSION 3.25)
project(Fixture LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_library(calc_code STATIC src/calc/calc.cpp)
target_include_directories(calc_code PUBLIC src)
add_executable(calc_tests tests/calc/calc_test.cpp)
target_link_libraries(calc_tests PRIVATE calc_code)
# Built content that the test reads at run time and that no program's own build makes.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/content/eight.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/calc/eight.txt ${CMAKE_BINARY_DIR}/content/eight.txt
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/calc/eight.txt)
add_custom_target(calc_content ALL DEPENDS ${CMAKE_BINARY_DIR}/content/eight.txt)
target_compile_definitions(calc_tests PRIVATE CONTENT_FILE="${CMAKE_BINARY_DIR}/content/eight.txt")
"""
PRESETS = json.dumps({"version": 6, "configurePresets": [
    {"name": "release", "generator": "Ninja", "binaryDir": "${sourceDir}/build/${presetName}",
     "cacheVariables": {"CMAKE_BUILD_TYPE": "Release", "CMAKE_EXPORT_COMPILE_COMMANDS": "ON"}}]})
HEADER = "#pragma once\nvoid Tick();\nint Halvings(int from);\nbool IsEven(int value);\n"
# Halvings is tested, IsEven is not. Dropping the halving, or halving by 1, never ends: the call to
# Tick, which the compiler cannot see into, keeps it from taking the endless loop for a finite one.
SOURCE = """#include "calc/calc.h"

int Halvings(int from) {
    int steps = 0;
    while (from > 1) {
        from /= 2;
        ++steps;
        Tick();
    }
    return steps;
}

bool IsEven(int value) {
    return value % 2 == 0;
}
"""
TEST = ('#include "calc/calc.h"\n#include <fstream>\nvoid Tick() {}\n'
        'int main() {\n    int eight = 0;\n    std::ifstream(CONTENT_FILE) >> eight;\n'
        '    return Halvings(eight) == 3 && Halvings(1) == 0 ? 0 : 1;\n}\n')
EQUIVALENT = "src/calc/calc.cpp | call_removed | Tick(); | Tick does nothing\n"

EXPECTED = {
    (4, "const_plus_one"): "KILLED", (5, "cmp_flip"): "KILLED", (5, "const_minus_one"): "KILLED",
    (6, "field_write_dropped"): "TIMEOUT", (6, "const_minus_one"): "TIMEOUT", (6, "const_plus_one"): "KILLED",
    (7, "field_write_dropped"): "KILLED", (8, "call_removed"): "EQUIVALENT", (10, "return_replaced"): "KILLED",
    (14, "cmp_flip"): "SURVIVED", (14, "return_replaced"): "SURVIVED",
}


def run_runner(project: pathlib.Path, *extra) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, str(RUNNER), "--root", str(project), "--sample", "0", "--timeout", "2",
                           *extra, str(project / "src/calc")], capture_output=True, text=True, cwd=project)


def fixture_failures() -> list:
    failures = []
    with tempfile.TemporaryDirectory(prefix="zestory-mutation-") as tmp:
        project = pathlib.Path(tmp)
        for rel, text in [("CMakeLists.txt", CMAKE), ("CMakePresets.json", PRESETS), ("src/calc/calc.h", HEADER),
                          ("src/calc/calc.cpp", SOURCE), ("tests/calc/calc_test.cpp", TEST), ("tests/calc/eight.txt", "8\n"),
                          ("tools/mutation/equivalent.txt", EQUIVALENT)]:
            (project / rel).parent.mkdir(parents=True, exist_ok=True)
            (project / rel).write_text(text)
        mirror = project / "build/mutation/tree-0"

        # Stopped by SIGTERM after its first mutant: the mirror is restored, nothing is lost.
        process = subprocess.Popen([sys.executable, str(RUNNER), "--root", str(project), "--sample", "0", "--timeout",
                                    "2", str(project / "src/calc")], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, cwd=project)
        for line in process.stdout:
            if line.split(" ")[0] in mutate.STATUSES:
                process.send_signal(signal.SIGTERM)
                break
        process.communicate()
        if process.returncode != 130:
            failures.append(f"an interrupted run exits {process.returncode}, not 130")
        if (mirror / "src/calc/calc.cpp").read_text() != SOURCE or (mirror / ".mutation-journal.json").exists():
            failures.append("an interrupted run leaves its mirror mutated")

        # A run killed outright leaves a mutant and its journal: the next start restores them.
        (mirror / "src/calc/calc.cpp").write_text(SOURCE.replace("from /= 2;", "{}"))
        (mirror / ".mutation-journal.json").write_text(json.dumps({"file": "src/calc/calc.cpp", "original": SOURCE}))
        done = run_runner(project)
        if done.returncode != 0:
            failures.append(f"the run exits {done.returncode}:\n{done.stdout}\n{done.stderr}")
        if "restored src/calc/calc.cpp" not in done.stdout:
            failures.append("a mutant left by a killed run is not reported restored")
        results = [json.loads(line) for line in (project / "build/mutation/results.jsonl").read_text().splitlines()]
        status = {(r["line"], r["operator"]): r["status"] for r in results}
        for key, wanted in EXPECTED.items():
            if status.get(key) != wanted:
                failures.append(f"line {key[0]} {key[1]}: {status.get(key)}, expected {wanted}")
        if len({r["id"] for r in results}) != len(mutate.mutants_of_text("src/calc/calc.cpp", SOURCE)):
            failures.append("some mutants were never run, or run twice")
        table = [line for line in done.stdout.splitlines() if line.startswith("src/calc")]
        if not table or "%" not in table[0]:
            failures.append(f"no table row for src/calc in:\n{done.stdout}")
        if "survived: src/calc/calc.cpp:14  cmp_flip  return value % 2 != 0;" not in done.stdout:
            failures.append("the survivor is not listed with its place, operator and line")
        for path in (project / "src/calc/calc.cpp", mirror / "src/calc/calc.cpp"):
            if path.read_text() != SOURCE:
                failures.append(f"{path.relative_to(project)} is left changed")

        # A rerun resumes: nothing is left to run.
        again = run_runner(project)
        if " 0 to run" not in again.stdout:
            failures.append(f"a rerun runs mutants again:\n{again.stdout}")
    return failures


def list_check_failures() -> list:
    """The list's own check names every entry that cannot hold as written, and no other."""
    source = "int F(int a) {\n    Reset();\n    if (a < 2) return 1;\n    return a > 3;\n}\n"
    entries = ["src/x/x.cpp | call_removed | Reset(); | fine",
               "src/x/x.cpp | cmp_flip | return a > 3; | fine",
               "src/x/x.cpp | cmp_flip | return a > 3; | the same again",
               "src/x/x.cpp | call_removed | #1 Reset(); | written when a second Reset stood below",
               "src/x/x.cpp | call_removed | Gone(); | its line was removed",
               "src/x/x.cpp | const_plus_one | if (a < 2) return 1; | which of its two mutants?"]
    failures = []
    with tempfile.TemporaryDirectory(prefix="zestory-equivalents-") as tmp:
        root = pathlib.Path(tmp)
        for rel, text in [("src/x/x.cpp", source), ("tools/mutation/equivalent.txt", "\n".join(entries) + "\n")]:
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text)
        checked = subprocess.run([sys.executable, str(RUNNER), "--root", str(root), "--check-equivalents"],
                                 capture_output=True, text=True)
        flagged = checked.stdout.splitlines()
        wanted = ["return a > 3;: listed twice", "#1 Reset();: its line is the only one", "Gone();: no mutant",
                  "return 1;: its line has several"]
        for text in wanted:
            if not any(text in line for line in flagged):
                failures.append(f"the list's check does not name `{text}` in:\n{checked.stdout}")
        if len(flagged) != len(wanted) or checked.returncode != 1:
            failures.append(f"the list's check names {len(flagged)} entries and exits {checked.returncode}:\n{checked.stdout}")
    return failures


def main() -> int:
    failures = operator_failures() + list_check_failures() + fixture_failures()
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
