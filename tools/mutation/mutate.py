#!/usr/bin/env python3
"""Mutation runner: makes one-line faults in src/ or server/ and asks the test programs that cover
the code whether they notice.

    tools/mutation/mutate.py [--seed N] [--sample N] [--jobs N] PATH...

Each PATH is a file or a folder below src/ or server/. For each, the runner lists every mutant of
its .cpp files (headers with --headers), takes a seeded sample of --sample of them (all with 0),
and for each mutant: writes it into a mirror of the repository under build/mutation/tree-N, builds
the test programs that link the library compiling the file (its own folder's first), runs them
with a time limit and restores the file. A mutant is KILLED when a program fails, TIMEOUT when one
runs past its limit (counted as killed), SURVIVED when all pass, BUILD_FAILED when it does not
compile and EQUIVALENT when tools/mutation/equivalent.txt lists it. Results go to a JSON-lines file
(build/mutation/results.jsonl); a rerun skips the mutants that it already holds, so an interrupted
run resumes. The repository itself is never written to; a mirror that a killed run left mutated is
restored from its journal on the next start.
"""
from __future__ import annotations

import argparse
import dataclasses
import hashlib
import json
import os
import pathlib
import queue
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

SOURCE_SUFFIXES = (".cpp",)
HEADER_SUFFIXES = (".h",)
MODULE_ROOTS = ("src", "server")
STATUSES = ("KILLED", "TIMEOUT", "SURVIVED", "BUILD_FAILED", "EQUIVALENT")

# ---------------------------------------------------------------------------------------------
# Reading C++ a line at a time


def code_views(lines: list[str]) -> list[str | None]:
    """For each line, the line with comments and the insides of string and character literals
    blanked out (same length, so that columns still match), or None for a line that holds no code
    to mutate: a preprocessor line or its continuation, or a line inside a raw string."""
    views: list[str | None] = []
    in_block = False
    raw_end: str | None = None
    continued = False
    for line in lines:
        if raw_end is not None:
            at = line.find(raw_end)
            if at < 0:
                views.append(None)
                continue
            line = " " * (at + len(raw_end)) + line[at + len(raw_end):]
            raw_end = None
            views.append(None)  # a raw string's last line is never worth mutating
            continue
        if continued or (not in_block and line.lstrip().startswith("#")):
            continued = line.rstrip().endswith("\\")
            views.append(None)
            continue
        out = []
        i = 0
        n = len(line)
        while i < n:
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    out.append(" " * (n - i))
                    i = n
                else:
                    out.append(" " * (end + 2 - i))
                    i = end + 2
                    in_block = False
                continue
            c = line[i]
            if line.startswith("//", i):
                out.append(" " * (n - i))
                break
            if line.startswith("/*", i):
                in_block = True
                out.append("  ")
                i += 2
                continue
            raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', line[i:])
            if raw and (i == 0 or not (line[i - 1].isalnum() or line[i - 1] == "_")):
                close = ")" + raw.group(1) + '"'
                at = line.find(close, i + raw.end())
                if at < 0:
                    raw_end = close
                    out.append(" " * (n - i))
                    i = n
                else:
                    out.append('"' + " " * (at + len(close) - i - 2) + '"')
                    i = at + len(close)
                continue
            if c in "\"'":
                if c == "'" and i > 0 and line[i - 1].isalnum():  # a digit separator
                    out.append(c)
                    i += 1
                    continue
                j = i + 1
                while j < n and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
                i = j + 1
                continue
            out.append(c)
            i += 1
        views.append(None if raw_end is not None else "".join(out)[:n])
    return views


def balanced(text: str) -> bool:
    depth = 0
    for c in text:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return False
    return depth == 0


# ---------------------------------------------------------------------------------------------
# Operators: each takes a line and its code view and yields (operator, mutated line).

COMPARISONS = {" == ": " != ", " != ": " == ", " < ": " <= ", " <= ": " < ", " > ": " >= ", " >= ": " > "}
KEYWORDS = {"return", "co_return", "co_yield", "co_await", "delete", "throw", "case", "goto", "else",
            "if", "for", "while", "switch", "do", "using", "typedef", "template", "static_assert",
            "namespace", "friend", "default", "break", "continue", "new", "sizeof", "public", "private",
            "protected"}
ASSIGN = re.compile(r"^(\s*)((?:this->)?[A-Za-z_]\w*(?:(?:\.|->)[A-Za-z_]\w*|\[[^\]]*\])*)"
                    r" (=|\+=|-=|\*=|/=|%=|\|=|&=|\^=|<<=|>>=) (.+);\s*$")
STEP = re.compile(r"^\s*(?:(?:\+\+|--)[A-Za-z_][\w.\->]*|[A-Za-z_][\w.\->]*(?:\+\+|--));\s*$")
INTEGER = re.compile(r"(?<![\w.'])(\d+)(?=(?:u|U|l|L|ul|UL|ull|ULL|z|ms|s|us|ns|min|h)?(?![\w.']))")
IF_LINE = re.compile(r"^(\s*(?:\}\s*else\s+)?if) \((.*)\) \{\s*$")
RETURN = re.compile(r"^(\s*return )(.+);\s*$")


def splice(line: str, start: int, end: int, text: str) -> str:
    return line[:start] + text + line[end:]


def comparison_flips(line, view):
    for old, new in COMPARISONS.items():
        for m in re.finditer(re.escape(old), view):
            yield "cmp_flip", splice(line, m.start(), m.end(), new)


def logic_flips(line, view):
    for old, new in ((" && ", " || "), (" || ", " && ")):
        for m in re.finditer(re.escape(old), view):
            yield "logic_flip", splice(line, m.start(), m.end(), new)
    for m in re.finditer(r"(?<![\w)\]!=])!(?=[A-Za-z_(*])", view):
        if view[:m.start()].rstrip().endswith("operator"):
            continue
        yield "not_removed", splice(line, m.start(), m.end(), "")


def constant_shifts(line, view):
    stripped = view.strip()
    if re.match(r"(case|enum|static_assert|template)\b", stripped) or "alignas" in view:
        return
    if re.match(r"\s*\w+\s*:\s*\d+\s*;", view):  # a bit field's width
        return
    for m in INTEGER.finditer(view):
        if re.search(r"(?:u?int\d+_t|std::array<[^>]*|std::bitset<)$", view[:m.start()].rstrip(" ,")):
            continue
        value = int(m.group(1))
        yield "const_plus_one", splice(line, m.start(1), m.end(1), str(value + 1))
        if value > 0:
            yield "const_minus_one", splice(line, m.start(1), m.end(1), str(value - 1))


def indent_of(line: str) -> str:
    return line[:len(line) - len(line.lstrip())]


def removals(line, view):
    stripped = view.strip()
    if not stripped.endswith(");") or not balanced(stripped):
        return
    head = stripped[:stripped.find("(")]
    if not view.startswith((" ", "\t")) or re.fullmatch(r"[A-Z0-9_]+", head):  # namespace scope, or a macro
        return
    if not head or not re.match(r"^[A-Za-z_][\w:.\->\[\]~]*$", head) or "<" in head:
        return
    if head.split(".")[0].split("->")[0].split("::")[0] in KEYWORDS:
        return
    kind = "event_removed" if re.search(r"Event\.Raise$|Event$", head) else "call_removed"
    yield kind, indent_of(line) + "{}\n" if line.endswith("\n") else indent_of(line) + "{}"


def forced_branches(line, view):
    m = IF_LINE.match(view)
    if not m or "constexpr" in m.group(1):
        return
    cond = m.group(2)
    if not balanced(cond) or ";" in cond or re.search(r"\b(auto|const)\b|[^=!<>]=[^=]", cond):
        return
    start, end = m.start(2), m.end(2)
    original = line[start:end]
    yield "branch_always", splice(line, start, end, f"true || ({original})")
    yield "branch_never", splice(line, start, end, f"false && ({original})")


def replaced_returns(line, view):
    m = RETURN.match(view)
    if not m or not balanced(m.group(2)):
        return
    start, end = m.start(2), m.end(2)
    value = m.group(2).strip()
    if value == "true":
        yield "return_replaced", splice(line, start, end, "false")
    elif value == "false":
        yield "return_replaced", splice(line, start, end, "true")
    elif re.fullmatch(r"\d+", value):
        yield "return_replaced", splice(line, start, end, "0" if value != "0" else "1")
    elif value not in ("{}", "nullptr", "std::nullopt") and not value.startswith("*"):
        yield "return_replaced", splice(line, start, end, "{}")


def dropped_writes(line, view):
    m = ASSIGN.match(view)
    if not (m and balanced(m.group(4)) and m.group(2) not in KEYWORDS) and not STEP.match(view):
        return
    if not view.startswith((" ", "\t")):  # a definition at namespace scope
        return
    yield "field_write_dropped", indent_of(line) + ("{}\n" if line.endswith("\n") else "{}")


OPERATORS = (comparison_flips, logic_flips, constant_shifts, removals, forced_branches, replaced_returns,
             dropped_writes)
OPERATOR_NAMES = ("cmp_flip", "logic_flip", "not_removed", "const_plus_one", "const_minus_one", "call_removed",
                  "event_removed", "branch_always", "branch_never", "return_replaced", "field_write_dropped")


@dataclasses.dataclass
class Mutant:
    file: str          # relative to the repository's root
    line: int          # 1-based
    operator: str
    original: str      # the line as it stands, without its line end
    mutated: str
    id: str = ""
    occurrence: int = 1  # among the file's lines of the same text, this one's rank
    alike: int = 1       # how many mutants the same operator makes of this line

    def describe(self) -> str:
        return f"{self.file}:{self.line}  {self.operator}  {self.shown()}"

    def shown(self) -> str:
        if self.mutated.strip() == "{}":
            return "removed: " + self.original.strip()
        return self.mutated.strip()


def mutants_of_text(rel: str, text: str) -> list[Mutant]:
    lines = text.splitlines(keepends=True)
    views = code_views([line.rstrip("\n") for line in lines])
    found: list[Mutant] = []
    seen: dict[tuple, int] = {}
    same_text: dict[str, int] = {}
    for number, (line, view) in enumerate(zip(lines, views), start=1):
        if view is None or not view.strip():
            continue
        bare = line.rstrip("\n")
        same_text[bare.strip()] = occurrence = same_text.get(bare.strip(), 0) + 1
        made = set()
        for operator in OPERATORS:
            for name, mutated in operator(bare, view):
                mutated = mutated.rstrip("\n")
                if mutated == bare or mutated in made:
                    continue
                made.add(mutated)
                key = (name, bare.strip(), mutated.strip())
                index = seen.get(key, 0)
                seen[key] = index + 1
                digest = hashlib.sha1("\0".join([rel, *key, str(index)]).encode()).hexdigest()[:16]
                found.append(Mutant(rel, number, name, bare, mutated, digest, occurrence))
    per_line: dict[tuple, int] = {}
    for m in found:
        per_line[(m.line, m.operator)] = per_line.get((m.line, m.operator), 0) + 1
    for m in found:
        m.alike = per_line[(m.line, m.operator)]
    return found


# A mutant often leaves a parameter or a helper unused, or mixes && and || without parentheses:
# warnings that the build treats as errors. The mutated file turns them off on its first line of
# code, so that such mutants still build and the line numbers stay.
QUIET = "".join(f'_Pragma("GCC diagnostic ignored \\"-W{w}\\"") ' for w in (
    "unused-parameter", "unused-variable", "unused-but-set-variable", "unused-but-set-parameter",
    "unused-function", "unused-local-typedefs", "unused-value", "parentheses", "type-limits",
    "tautological-compare", "bool-compare", "sign-compare", "maybe-uninitialized", "uninitialized"))


def apply(text: str, mutant: Mutant) -> str:
    lines = text.splitlines(keepends=True)
    line = lines[mutant.line - 1]
    if line.rstrip("\n") != mutant.original:
        raise RuntimeError(f"{mutant.file}:{mutant.line} no longer reads as expected")
    lines[mutant.line - 1] = mutant.mutated + ("\n" if line.endswith("\n") else "")
    views = code_views([line.rstrip("\n") for line in lines])
    first = next((i for i, view in enumerate(views) if view and view.strip()), None)
    if first is not None:
        lines[first] = QUIET + lines[first]
    return "".join(lines)


# ---------------------------------------------------------------------------------------------
# The list of equivalent mutants


@dataclasses.dataclass
class Equivalent:
    file: str
    operator: str
    line: str
    mutated: str | None
    reason: str
    occurrence: int | None = None

    def matches(self, m: Mutant) -> bool:
        in_place = m.file.startswith(self.file) if self.file.endswith("/") else m.file == self.file
        if self.mutated is None:
            which = m.alike == 1  # an entry names its mutant when the line has several of this kind
        else:
            which = self.mutated == "*" or m.mutated.strip() == self.mutated
        return (in_place and m.operator == self.operator and m.original.strip() == self.line and which and
                (self.occurrence is None or m.occurrence == self.occurrence))


def read_equivalents(path: pathlib.Path) -> list[Equivalent]:
    """One mutant a line: `file | operator | line | why no behaviour changes`. The line is the
    source line's text, trimmed; `line => mutated line` picks one of several mutants of a line, and
    `#N line` the Nth of the file's lines of that text. A line of which the operator makes several
    mutants needs `=> mutated line`, or `=> *` where the reason holds for every one of them; without
    either the entry holds for none. A file that ends in `/` is a folder: the entry holds for that
    line in every file below it."""
    entries = []
    if not path.exists():
        return entries
    for number, raw in enumerate(path.read_text().splitlines(), start=1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        parts = raw.split(" | ")
        if len(parts) < 4:
            raise SystemExit(f"{path}:{number}: expected `file | operator | line | reason`")
        file, operator, reason = parts[0].strip(), parts[1].strip(), parts[-1].strip()
        line = " | ".join(parts[2:-1]).strip()
        mutated = None
        occurrence = None
        if re.match(r"#\d+ ", line):
            number_text, line = line.split(" ", 1)
            occurrence = int(number_text[1:])
        if " => " in line:
            line, mutated = (s.strip() for s in line.split(" => ", 1))
        if operator not in OPERATOR_NAMES:
            raise SystemExit(f"{path}:{number}: unknown operator {operator}")
        if not reason:
            raise SystemExit(f"{path}:{number}: an equivalent mutant needs its reason")
        entries.append(Equivalent(file, operator, line, mutated, reason, occurrence))
    return entries


# ---------------------------------------------------------------------------------------------
# Mirrors of the repository, each with its own build tree


class Stopped(Exception):
    pass


def repository_files(root: pathlib.Path) -> list[str]:
    try:
        out = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=root, check=True,
                             capture_output=True).stdout.decode()
        files = [f for f in out.split("\0") if f]
    except (subprocess.CalledProcessError, FileNotFoundError):
        files = []
        for folder, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if d not in ("build", ".git")]
            files += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(f for f in files if (root / f).is_file() and not f.startswith("build/"))


class Tree:
    """A mirror of the repository at build/mutation/tree-N, configured with the preset."""

    def __init__(self, root: pathlib.Path, work: pathlib.Path, index: int, preset: str):
        self.root = root
        self.path = work / f"tree-{index}"
        self.build = self.path / "build" / preset
        self.preset = preset
        self.journal = self.path / ".mutation-journal.json"
        self.lock = threading.Lock()
        self.process: subprocess.Popen | None = None

    def restore_from_journal(self) -> None:
        if not self.journal.exists():
            return
        entry = json.loads(self.journal.read_text())
        target = self.path / entry["file"]
        target.write_text(entry["original"])
        os.utime(target)
        self.journal.unlink(missing_ok=True)  # a worker that was stopped may have restored it meanwhile
        print(f"restored {entry['file']} in {self.path.name}, left mutated by an interrupted run", flush=True)

    def sync(self, files: list[str]) -> None:
        self.path.mkdir(parents=True, exist_ok=True)
        self.restore_from_journal()
        manifest = self.path / ".mutation-files"
        before = set(manifest.read_text().splitlines()) if manifest.exists() else set()
        for rel in files:
            source, copy = self.root / rel, self.path / rel
            data = source.read_bytes()
            if copy.exists() and copy.stat().st_size == len(data) and copy.read_bytes() == data:
                continue
            copy.parent.mkdir(parents=True, exist_ok=True)
            copy.write_bytes(data)  # a fresh time stamp, so that the build sees the change
            shutil.copymode(source, copy)
        for rel in before - set(files):
            (self.path / rel).unlink(missing_ok=True)
        manifest.write_text("\n".join(files))

    def configure(self) -> None:
        if not (self.build / "build.ninja").exists():
            subprocess.run(["cmake", "--preset", self.preset, "-S", str(self.path)], cwd=self.path, check=True,
                           stdout=subprocess.DEVNULL)

    def run(self, command: list[str], timeout: float | None = None, cwd: pathlib.Path | None = None,
            env: dict | None = None) -> tuple[int | None, str]:
        """Runs a command in a process group of its own; None for a time-out. Killed on stop."""
        with self.lock:
            if STOP.is_set():
                raise Stopped()
            self.process = subprocess.Popen(command, cwd=cwd or self.path, env=env, stdout=subprocess.PIPE,
                                            stderr=subprocess.STDOUT, start_new_session=True)
        try:
            out, _ = self.process.communicate(timeout=timeout)
            code = self.process.returncode
        except subprocess.TimeoutExpired:
            kill_group(self.process)
            out, _ = self.process.communicate()
            code = None
        except BaseException:
            kill_group(self.process)
            self.process.wait()
            raise
        finally:
            with self.lock:
                self.process = None
        if STOP.is_set():
            raise Stopped()
        return code, out.decode(errors="replace")

    def stop(self) -> None:
        with self.lock:
            if self.process is not None:
                kill_group(self.process)

    def ninja(self, target: str) -> tuple[bool, str]:
        # Without the compiler cache: a mutant's object is never wanted again, and an entry that a
        # source changed during its compile left behind (the cache is told to trust the files'
        # times) can hand back the unmutated object under the mutant's key, so that a killed
        # mutant passes as a survivor.
        code, out = self.run(["ninja", "-C", str(self.build), "-j1", target],
                             env=dict(os.environ, CCACHE_DISABLE="1"))
        return code == 0, out

    def write_mutant(self, mutant: Mutant, original: str) -> None:
        write_durably(self.journal, json.dumps({"file": mutant.file, "original": original}))
        (self.path / mutant.file).write_text(apply(original, mutant))

    def restore(self, mutant: Mutant, original: str) -> None:
        target = self.path / mutant.file
        target.write_text(original)
        os.utime(target)
        self.journal.unlink(missing_ok=True)


def write_durably(path: pathlib.Path, text: str) -> None:
    temporary = path.with_suffix(".tmp")
    with open(temporary, "w") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporary, path)


def kill_group(process: subprocess.Popen) -> None:
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


STOP = threading.Event()
# Set while the main thread waits for the workers. A signal then only asks them to stop: an
# exception raised inside Thread.join can mark a live thread as ended, so that the run would restore
# and exit while a worker still holds its mutant.
JOINING = threading.Event()
INTERRUPTED = threading.Event()

# ---------------------------------------------------------------------------------------------
# Which test programs cover a file


class Graph:
    """From the ninja graph: the target that compiles each source file, and for each test program
    (an executable named *_tests) the libraries on its link line, which hold every library that it
    links directly or through others."""

    def __init__(self, tree: Tree):
        commands = json.loads((tree.build / "compile_commands.json").read_text())
        self.target_of: dict[str, str] = {}
        for entry in commands:
            source = os.path.relpath(entry["file"], tree.path)
            out = re.search(r"\s-o\s+(\S+)", entry["command"])
            m = re.search(r"CMakeFiles/([^/]+)\.dir/", out.group(1)) if out else None
            if m:
                self.target_of[source] = m.group(1)
        targets = subprocess.run(["ninja", "-C", str(tree.build), "-t", "targets", "all"], check=True,
                                 capture_output=True, text=True).stdout
        self.programs: dict[str, str] = {}  # name -> link line
        for m in re.finditer(r"^(bin/([A-Za-z0-9_]+_tests)): ", targets, re.M):
            link = subprocess.run(["ninja", "-C", str(tree.build), "-t", "commands", m.group(1)], check=True,
                                  capture_output=True, text=True).stdout.strip().splitlines()[-1]
            self.programs[m.group(2)] = link
        # What the default build makes besides programs and libraries (add_custom_target(... ALL), such
        # as the synthesised media): tests read it at run time, and no program's own build makes it.
        ninja_file = (tree.build / "build.ninja").read_text()
        utilities = set()
        for m in re.finditer(r"^# Utility command for (\S+)\n\nbuild (\S+): phony", ninja_file, re.M):
            if pathlib.PurePosixPath(m.group(2)).name == m.group(1):
                utilities.add(m.group(2))
        in_all = {path for m in re.finditer(r"^build (?:\S+/)?all: phony(.*)$", ninja_file, re.M)
                  for path in m.group(1).split()}
        self.content = sorted(utilities & in_all)

    def library_of(self, rel: str) -> str | None:
        if rel in self.target_of:
            return self.target_of[rel]
        folder = os.path.dirname(rel)
        while folder:  # a header belongs to the library of the sources beside it
            for source, target in sorted(self.target_of.items()):
                if os.path.dirname(source) == folder:
                    return target
            folder = os.path.dirname(folder)
        return None

    def programs_of(self, rel: str) -> list[str]:
        target = self.library_of(rel)
        if target is None:
            return []
        if target in self.programs:
            return [target]
        archive = re.compile(r"(^|[\s/])lib" + re.escape(target) + r"\.a(\s|$)")
        return sorted(name for name, link in self.programs.items() if archive.search(link))


def own_program(rel: str) -> str:
    parts = pathlib.PurePosixPath(rel).parts
    return (parts[1] if parts[0] == "src" and len(parts) > 2 else parts[0]) + "_tests"


# ---------------------------------------------------------------------------------------------
# Running


class Results:
    def __init__(self, path: pathlib.Path):
        self.path = path
        self.lock = threading.Lock()
        self.by_id: dict[str, dict] = {}
        if path.exists():
            for line in path.read_text().splitlines():
                if line.strip():
                    try:
                        record = json.loads(line)
                    except json.JSONDecodeError:
                        continue  # a line cut short by a kill
                    self.by_id[record["id"]] = record

    def add(self, record: dict) -> None:
        with self.lock:
            self.by_id[record["id"]] = record
            self.path.parent.mkdir(parents=True, exist_ok=True)
            with open(self.path, "a") as f:
                f.write(json.dumps(record) + "\n")


def test_environment(tree: Tree) -> dict:
    env = dict(os.environ)
    env["ZESTORY_SOURCE_DIR"] = str(tree.path)
    return env


class Runner:
    def __init__(self, args, root: pathlib.Path):
        self.args = args
        self.root = root
        self.work = root / "build" / "mutation"
        self.trees = [Tree(root, self.work, i, args.preset) for i in range(args.jobs)]
        self.results = Results(pathlib.Path(args.results) if args.results else self.work / "results.jsonl")
        self.equivalents = read_equivalents(root / "tools" / "mutation" / "equivalent.txt")
        self.baseline: dict[str, float] = {}
        self.print_lock = threading.Lock()

    def say(self, text: str) -> None:
        with self.print_lock:
            print(text, flush=True)

    def select(self, paths: list[str]) -> list[tuple[str, Mutant]]:
        chosen: list[tuple[str, Mutant]] = []
        taken: set[str] = set()
        suffixes = SOURCE_SUFFIXES + (HEADER_SUFFIXES if self.args.headers else ())
        for path in paths:
            rel = os.path.relpath(os.path.abspath(path), self.root)
            if rel.startswith("..") or pathlib.PurePosixPath(rel).parts[0] not in MODULE_ROOTS:
                raise SystemExit(f"{path}: not a file or folder of {' or '.join(r + '/' for r in MODULE_ROOTS)}")
            full = self.root / rel
            if full.is_dir():
                files = sorted(str(p.relative_to(self.root)) for p in full.rglob("*") if p.suffix in suffixes)
            elif full.is_file():
                files = [rel]
            else:
                raise SystemExit(f"{path}: no such file or folder")
            files = [f for f in files if not f.endswith("/main.cpp")]
            found = [m for f in files for m in mutants_of_text(f, (self.root / f).read_text())]
            if self.args.sample and len(found) > self.args.sample:
                found = random.Random(f"{self.args.seed}:{rel}").sample(found, self.args.sample)
                found.sort(key=lambda m: (m.file, m.line))
            for m in found:
                if m.id not in taken:
                    taken.add(m.id)
                    chosen.append((rel.rstrip("/"), m))
        return chosen

    def prepare(self, programs: set[str], content: list[str]) -> None:
        digest = hashlib.sha1()
        for rel in self.files:
            digest.update(rel.encode() + b"\0" + (self.root / rel).read_bytes())
        targets = [f"bin/{p}" for p in sorted(programs)] + (content if programs else [])
        for tree in self.trees if targets else []:
            self.say(f"building {len(programs)} test programs" + (f" and {', '.join(content)}" if content else "")
                     + f" in {tree.path.relative_to(self.root)}")
            code, out = tree.run(["ninja", "-C", str(tree.build), f"-j{self.args.build_jobs}", *targets])
            if code != 0:
                sys.stdout.write(out[-4000:])
                raise SystemExit("the unmutated tree does not build")
        stamp = self.work / "baseline.json"
        saved = json.loads(stamp.read_text()) if stamp.exists() else {}
        if saved.get("digest") != digest.hexdigest():
            saved = {"digest": digest.hexdigest(), "seconds": {}}
        tree = self.trees[0]
        for program in sorted(programs):
            if program in saved["seconds"]:
                continue
            started = time.monotonic()
            code, out = tree.run([str(tree.build / "bin" / program)], env=test_environment(tree))
            if code != 0:
                sys.stdout.write(out[-4000:])
                raise SystemExit(f"{program} fails without a mutant: mend it first")
            saved["seconds"][program] = round(time.monotonic() - started, 2)
            self.say(f"  {program} passes unmutated in {saved['seconds'][program]} s")
        write_durably(stamp, json.dumps(saved))
        self.baseline = saved["seconds"]

    def limit(self, program: str) -> float:
        return self.args.timeout or max(self.args.min_timeout, 3 * self.baseline.get(program, 10) + 5)

    def evaluate(self, tree: Tree, mutant: Mutant, programs: list[str]) -> tuple[str, str]:
        original = (tree.path / mutant.file).read_text()
        tree.write_mutant(mutant, original)
        try:
            for index, program in enumerate(programs):
                built, out = tree.ninja(f"bin/{program}")
                if not built:
                    return ("BUILD_FAILED" if index == 0 else "KILLED"), program
                code, _ = tree.run([str(tree.build / "bin" / program), "--gtest_fail_fast", "--gtest_brief=1"],
                                   timeout=self.limit(program), env=test_environment(tree))
                if code is None:
                    return "TIMEOUT", program
                if code != 0:
                    return "KILLED", program
            return "SURVIVED", ""
        finally:
            tree.restore(mutant, original)

    def work_on(self, tree: Tree, jobs: queue.Queue, graph: Graph) -> None:
        while not STOP.is_set():
            try:
                group, mutant = jobs.get_nowait()
            except queue.Empty:
                return
            programs = self.ordered_programs(graph, mutant.file)
            started = time.monotonic()
            try:
                status, program = self.evaluate(tree, mutant, programs)
            except Stopped:
                return
            except Exception as error:  # one odd mutant must not end the run
                self.say(f"skipped      {mutant.describe()}: {error}")
                continue
            record = dataclasses.asdict(mutant) | {"group": group, "status": status, "program": program,
                                                    "seconds": round(time.monotonic() - started, 1)}
            self.results.add(record)
            self.say(f"{status:<12} {mutant.describe()}" + (f"   [{program}]" if program else ""))

    def ordered_programs(self, graph: Graph, rel: str) -> list[str]:
        programs = graph.programs_of(rel)
        if self.args.tests:
            programs = [p for p in programs if p in self.args.tests]
        own = own_program(rel)
        return sorted(programs, key=lambda p: (p != own, self.baseline.get(p, 0), p))

    def run(self, paths: list[str]) -> int:
        chosen = self.select(paths)
        pending = []
        for group, mutant in chosen:
            done = self.results.by_id.get(mutant.id)
            equivalent = next((e for e in self.equivalents if e.matches(mutant)), None)
            if equivalent:
                if not done or done["status"] != "EQUIVALENT":
                    self.results.add(dataclasses.asdict(mutant) | {"group": group, "status": "EQUIVALENT",
                                                                   "program": "", "seconds": 0,
                                                                   "reason": equivalent.reason})
                continue
            if done and done["status"] != "EQUIVALENT" and not (self.args.rerun_survivors and
                                                                  done["status"] == "SURVIVED"):
                continue
            pending.append((group, mutant))
        self.say(f"{len(chosen)} mutants chosen, {len(pending)} to run")
        try:
            self.run_pending(pending)
        finally:
            STOP.set()
            for tree in self.trees:
                tree.stop()
            for tree in self.trees:
                tree.restore_from_journal()
        report(self.results, [group for group, _ in chosen], {m.id for _, m in chosen})
        return 0

    def run_pending(self, pending: list) -> None:
        if pending:
            self.files = repository_files(self.root)
            for tree in self.trees:
                tree.sync(self.files)
                tree.configure()
            graph = Graph(self.trees[0])
            uncovered = sorted({m.file for _, m in pending if not graph.programs_of(m.file)})
            for rel in uncovered:
                self.say(f"no test program links {rel}: its mutants are left out")
            pending = [(g, m) for g, m in pending if m.file not in uncovered]
            needed = {p for _, m in pending for p in self.ordered_programs(graph, m.file)}
            self.prepare(needed, graph.content)
            jobs: queue.Queue = queue.Queue()
            for item in pending:
                jobs.put(item)
            workers = [threading.Thread(target=self.work_on, args=(tree, jobs, graph)) for tree in self.trees]
            JOINING.set()
            try:
                for w in workers:
                    w.start()
                while any(w.is_alive() for w in workers):
                    if STOP.is_set():
                        for tree in self.trees:
                            tree.stop()
                    for w in workers:
                        w.join(timeout=0.2)
            finally:
                STOP.set()
                for tree in self.trees:
                    tree.stop()
                for w in workers:
                    if w.is_alive():
                        w.join()
                JOINING.clear()
            if INTERRUPTED.is_set():
                raise KeyboardInterrupt


def report(results: Results, groups: list[str], ids: set[str] | None = None) -> None:
    order = list(dict.fromkeys(groups))
    rows: dict[str, dict] = {g: {s: 0 for s in STATUSES} | {"seconds": 0.0, "total": 0} for g in order}
    survivors = []
    for record in results.by_id.values():
        if (ids is not None and record["id"] not in ids) or record["group"] not in rows:
            continue
        row = rows[record["group"]]
        row[record["status"]] += 1
        row["total"] += 1
        row["seconds"] += record.get("seconds", 0)
        if record["status"] == "SURVIVED":
            survivors.append(record)
    for record in sorted(survivors, key=lambda r: (r["file"], r["line"])):
        m = Mutant(record["file"], record["line"], record["operator"], record["original"], record["mutated"])
        print(f"survived: {m.describe()}")
    header = f"{'folder':<24}{'mutants':>8}{'killed':>8}{'timeout':>8}{'survived':>9}{'equiv':>7}" \
             f"{'no build':>9}{'kill rate':>10}{'time':>9}"
    print(header)
    for group in order:
        row = rows[group]
        killed = row["KILLED"] + row["TIMEOUT"]
        judged = killed + row["SURVIVED"]
        rate = f"{100 * killed / judged:.1f} %" if judged else "-"
        minutes = f"{row['seconds'] / 60:.1f} min"
        print(f"{group:<24}{row['total']:>8}{row['KILLED']:>8}{row['TIMEOUT']:>8}{row['SURVIVED']:>9}"
              f"{row['EQUIVALENT']:>7}{row['BUILD_FAILED']:>9}{rate:>10}{minutes:>9}")


def check_equivalents(root: pathlib.Path) -> int:
    """Prints each entry of the list that names no mutant of its file, or that names none because its
    line has several mutants of its operator and the entry does not say which, each entry that says
    the same as one before it, and each `#N` entry whose line is now the only one of its text (the
    line it was written for may have gone, leaving the entry on another); 1 if there is any."""
    path = root / "tools" / "mutation" / "equivalent.txt"
    faults = 0
    cache: dict[str, list[Mutant]] = {}
    seen: set[tuple] = set()
    for entry in read_equivalents(path):
        key = (entry.file, entry.operator, entry.line, entry.mutated, entry.occurrence)
        if key in seen:
            faults += 1
            print(f"{entry.file} | {entry.operator} | {entry.line}: listed twice")
            continue
        seen.add(key)
        files = ([str(f.relative_to(root)) for f in sorted((root / entry.file).rglob("*.cpp"))]
                 if entry.file.endswith("/") else [entry.file])
        held = []
        for rel in files:
            if rel not in cache:
                full = root / rel
                cache[rel] = mutants_of_text(rel, full.read_text()) if full.is_file() else []
            held += [m for m in cache[rel] if entry.matches(m)]
        if held and entry.occurrence is not None and all(
                m.occurrence == 1 and not any(o.original.strip() == m.original.strip() and o.occurrence > 1
                                              for o in cache[m.file]) for m in held):
            faults += 1
            print(f"{entry.file} | {entry.operator} | #{entry.occurrence} {entry.line}: its line is the only one "
                  "of this text now: check that the entry still holds there, then drop the #N")
            continue
        if held:
            continue
        faults += 1
        several = any(m.operator == entry.operator and m.original.strip() == entry.line and m.alike > 1
                      for rel in files for m in cache[rel])
        why = "its line has several such mutants: name one (=> text) or all (=> *)" if several else \
            "no mutant of its file has this line and operator"
        print(f"{entry.file} | {entry.operator} | {entry.line}: {why}")
    return 1 if faults else 0


def list_mutants(paths: list[str], root: pathlib.Path) -> None:
    for path in paths:
        full = pathlib.Path(path).resolve()
        files = sorted(full.rglob("*.cpp")) if full.is_dir() else [full]
        for f in files:
            for m in mutants_of_text(str(f.relative_to(root)), f.read_text()):
                print(m.describe())


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="*", help="files or folders of src/ or server/")
    parser.add_argument("--seed", type=int, default=1, help="seed of the sample (default 1)")
    parser.add_argument("--sample", type=int, default=40,
                        help="mutants per file or folder given, chosen by the seed; 0 for all (default 40)")
    parser.add_argument("--jobs", type=int, default=1, help="mirrors built and tested side by side (default 1)")
    parser.add_argument("--build-jobs", type=int, default=3, help="parallel jobs of the first, unmutated build")
    parser.add_argument("--preset", default="release", help="CMake preset of the mirrors (default release)")
    parser.add_argument("--results", help="the JSON-lines file of results (default build/mutation/results.jsonl)")
    parser.add_argument("--tests", type=lambda s: set(s.split(",")),
                        help="only these test programs, comma-separated (default: all that link the code)")
    parser.add_argument("--timeout", type=float, help="seconds per test program (default: 3 x its clean run + 5)")
    parser.add_argument("--min-timeout", type=float, default=10, help="the least time limit, in seconds")
    parser.add_argument("--headers", action="store_true", help="mutate headers too (slow: rebuilds their users)")
    parser.add_argument("--rerun-survivors", action="store_true", help="run again the mutants that survived")
    parser.add_argument("--report", action="store_true", help="print the table of earlier results and stop")
    parser.add_argument("--list", action="store_true", help="print every mutant of the paths and stop")
    parser.add_argument("--check-equivalents", action="store_true",
                        help="print the entries of the equivalent list that hold for no mutant, and stop")
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parents[2]), help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    root = pathlib.Path(args.root).resolve()
    if args.check_equivalents:
        return check_equivalents(root)
    if not args.paths:
        parser.error("name files or folders of src/ or server/")
    if args.list:
        list_mutants(args.paths, root)
        return 0
    runner = Runner(args, root)
    if args.report:
        chosen = runner.select(args.paths)
        report(runner.results, [g for g, _ in chosen], {m.id for _, m in chosen})
        return 0

    def interrupted(signum, frame):
        STOP.set()
        INTERRUPTED.set()
        if not JOINING.is_set():
            raise KeyboardInterrupt

    for stop_signal in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop_signal, interrupted)
    try:
        return runner.run(args.paths)
    except KeyboardInterrupt:
        print("interrupted: every mirror is restored; run again to go on", file=sys.stderr)
        return 130


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
