#!/usr/bin/env python3
"""The monkey: seeded random taps and drags on the real game (zestory-drive, stepped clock, local
back end), from a fresh or a regular account. It holds when the game neither crashes nor logs an
error that nothing expected, and when backs and closes then lead from wherever the monkey left
it to the lobby: each window that first comes to the top is left for the lobby at once, and the
monkey goes on from there, so that every window it reaches shows a way out.

Usage: monkey.py --drive ZESTORY_DRIVE --account fresh|regular --seed N [--inputs N]
"""
import argparse
import json
import re
import time

import soak


def windows_in(output: str) -> list:
    """The windows that the script's one dump lists."""
    for line in output.splitlines():
        if line.startswith("{"):
            try:
                return json.loads(line).get("windows", [])
            except json.JSONDecodeError:
                pass
    return []


def windows_left(data) -> list:
    """The windows that the monkey left for the lobby when each first came to the top, from the log."""
    found = []
    for log in sorted(data.glob("Log*.txt")):
        for match in re.finditer(r"monkey leaves (\w+) for", log.read_text(encoding="utf-8", errors="replace")):
            if match.group(1) not in found:
                found.append(match.group(1))
    return found


def failure_of(output: str) -> str:
    """The driver's reason for the command that failed: the line under its "line N:" line."""
    lines = output.splitlines()
    for i, line in enumerate(lines[:-1]):
        if line.startswith("line ") and lines[i + 1].startswith("  "):
            return f"{line}: {lines[i + 1].strip()}"
    return ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--drive", required=True)
    parser.add_argument("--account", choices=["fresh", "regular"], required=True)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--inputs", type=int, default=soak.pick(300, 2000))
    args = parser.parse_args()

    work = soak.temp_dir(f"monkey-{args.account}-{args.seed}")
    data = work / "data"
    # A kitchen product's grade makes no item of the rewards reveal, and its purchase logs so each
    # time, as the rewards' conversion is written to do; nothing else of the monkey's is expected.
    script = f"allow-error reward not converted\nmonkey {args.inputs} LobbyWindow\ndump\nleave-to LobbyWindow\n"
    started = time.monotonic()
    # The lobby's developer button is there for every player; the back end serves its grants, as it
    # does for the developers who use it (refused, each would log an error).
    status, output = soak.drive(args.drive, data, script, "--new-account", args.account, "--seed", str(args.seed),
                                "--allow-cheats")
    seconds = time.monotonic() - started
    where = f"monkey {args.account} seed {args.seed}"
    if status != 0 or soak.sanitizer_report(output):
        soak.keep(work)
        print(output[-20000:])
        found = soak.sanitizer_report(output) or failure_of(output) or f"zestory-drive ended with {status}"
        soak.report(f"{where}: {args.inputs} inputs: FOUND {found}")
        soak.fail(found)
    left = [w for w in windows_in(output) if w.endswith("Window")]
    passed = windows_left(data)
    soak.report(f"{where}: {args.inputs} inputs in {seconds:.0f} s, {len(passed)} windows left on the way "
                f"({' '.join(passed)}), left from {'/'.join(left[-2:]) or '?'} to the lobby, no error")


if __name__ == "__main__":
    main()
