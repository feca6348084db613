"""What the soak runs share: their size, their report, their folders and the programs they start.

ZESTORY_SOAK says the size (short: the quick form that CI runs; full: the whole run), and
ZESTORY_SOAK_REPORT names the file where each run adds one line of its figures.
"""
import atexit
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

TOOLS = pathlib.Path(__file__).resolve().parent


def size() -> str:
    return "full" if os.environ.get("ZESTORY_SOAK") == "full" else "short"


def pick(short, full):
    """The figure for this size of run."""
    return full if size() == "full" else short


def report(line: str):
    """One line of figures, printed and added to the soak report."""
    print(line, flush=True)
    path = os.environ.get("ZESTORY_SOAK_REPORT")
    if path:
        with open(path, "a", encoding="utf-8") as out:
            out.write(line + "\n")


_kept = []


def temp_dir(name: str) -> pathlib.Path:
    """A fresh folder, removed at exit unless `keep` was called for it (a run that failed)."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix=f"zestory-soak-{name}-"))

    def remove():
        if folder in _kept:
            print(f"soak: kept {folder}", file=sys.stderr)
        else:
            shutil.rmtree(folder, ignore_errors=True)

    atexit.register(remove)
    return folder


def keep(folder: pathlib.Path):
    _kept.append(folder)


def fail(why: str):
    print(f"FAILED: {why}", flush=True)
    sys.exit(1)


def drive_command(drive: str, data: pathlib.Path, script: pathlib.Path, *options: str) -> list:
    return [drive, "--data-dir", str(data), *options, str(script)]


def drive(drive_program: str, data: pathlib.Path, script_text: str, *options: str, name: str = "script"):
    """Runs zestory-drive on the script to its end; gives (status, output)."""
    script = data.parent / f"{data.name}-{name}.drive"
    script.write_text(script_text, encoding="utf-8")
    done = subprocess.run(drive_command(drive_program, data, script, *options), stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, text=True, errors="replace")
    return done.returncode, done.stdout


def sanitizer_report(output: str) -> str:
    """The first line of a sanitizer's report in a program's output, or ''."""
    match = re.search(r"^.*(ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:).*$", output, re.M)
    return match.group(0).strip() if match else ""


def start_server(server: str, data: pathlib.Path, *options: str):
    """zestory-server on a free loopback port, once it listens: gives (process, url)."""
    data.mkdir(parents=True, exist_ok=True)
    out = open(data.parent / f"{data.name}.out", "w+", encoding="utf-8")
    process = subprocess.Popen([server, "--listen", "127.0.0.1:0", "--data-dir", str(data), *options],
                               stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    atexit.register(lambda: process.poll() is None and process.kill())
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        out.seek(0)
        for line in out.read().splitlines():
            if line.startswith("listening on "):
                return process, line[len("listening on "):].strip()
        if process.poll() is not None:
            out.seek(0)
            fail(f"zestory-server ended with {process.returncode}: {out.read()[-2000:]}")
        time.sleep(0.05)
    fail("zestory-server did not say where it listens")
