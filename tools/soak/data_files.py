#!/usr/bin/env python3
"""Damaged data files: each file of the client's data folder in turn emptied, cut at a random point
and garbled (random bytes changed), and the whole folder read-only or on a full disk. Each time the
next launch (zestory-drive, stepped clock, local back end) must reach the lobby with the account
that the back end holds, its wallet as it was, and a launch after it must do so again: the damage
is mended, not met anew at every start. A damage that stops the game instead must stop it with one
clear line. The back end's own folder is left alone: it stands for a server elsewhere.

Usage: data_files.py --drive ZESTORY_DRIVE --group account|balance|logs|disk [--seed N]
"""
import argparse
import json
import os
import pathlib
import random
import shutil
import subprocess
import time

import soak

# What a damaged file may make the game log as an error: each names the file that it could not
# use and what the game does instead.
DAMAGE_ERRORS = [
    "cant load profile",
    "cant load device profile",
    "cant load debug profile",
    "config will force requested",
    "crc map is not an object of numbers",
    "crc map cannot be read",
    # The profile's parse error quotes the damaged bytes, which the log upload cannot carry.
    "serializing exception",
]
# What a folder that takes no writes may make it log.
DISK_ERRORS = [
    "cant save profile",
    "cant save device profile",
    "cant save debug profile",
    "config cannot be cached",
    "crc map cannot be saved",
    "failed to save prefs",
    "failed to save the session",
]
# How the game stops when it cannot run: its one line, and no script line failed.
STOP_LINE = "zestory-drive: "
LOBBY = "leave-to LobbyWindow\nwait 2\ndump\n"
BACK_END = "backend"
DRIVER_FILES = {"DriveClock.txt"}
# Of the wallet bar at the top of the lobby, in pixels from the bottom of the 540 x 960 screen.
WALLET_BAR_Y = 900


def last_dump(output: str) -> dict:
    for line in reversed(output.splitlines()):
        if line.startswith("{"):
            try:
                return json.loads(line)
            except json.JSONDecodeError:
                pass
    return {}


def wallet(dump: dict) -> list:
    return sorted(t["text"] for t in dump.get("texts", []) if t.get("y", 0) > WALLET_BAR_Y)


def user_of(data: pathlib.Path) -> str:
    try:
        return json.loads((data / "preferences.json").read_text(encoding="utf-8")).get("SvAuthUserID", "")
    except (OSError, ValueError):
        return ""


def client_files(data: pathlib.Path) -> list:
    files = []
    for path in sorted(data.rglob("*")):
        relative = path.relative_to(data)
        if path.is_file() and relative.parts[0] != BACK_END and relative.name not in DRIVER_FILES:
            files.append(relative)
    return files


def damaged(content: bytes, how: str, rng: random.Random) -> bytes:
    if how == "emptied" or not content:
        return b""
    if how == "cut":
        return content[:rng.randrange(len(content))]
    garbled = bytearray(content)
    for _ in range(max(1, len(garbled) // 64)):
        at = rng.randrange(len(garbled))
        garbled[at] = (garbled[at] + rng.randrange(1, 256)) % 256
    return bytes(garbled)


class Run:
    def __init__(self, args, work: pathlib.Path):
        self.args = args
        self.work = work
        self.launches = 0
        self.found = []
        self.stops = []

    def launch(self, data: pathlib.Path, errors: list, wrap: list = None):
        script = "".join(f"allow-error {text}\n" for text in errors) + LOBBY
        path = self.work / "lobby.drive"
        path.write_text(script, encoding="utf-8")
        command = (wrap or []) + soak.drive_command(self.args.drive, data, path, "--new-account", "regular")
        self.launches += 1
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                              text=True, errors="replace")
        return done.returncode, done.stdout

    def judge(self, what: str, status: int, output: str, data: pathlib.Path, account: tuple, check_user=True,
              may_stop=False):
        """Whether the launch reached the lobby with the account (or, where `may_stop`, stopped with
        one clear line); a fault found is kept."""
        crash = soak.sanitizer_report(output)
        dump = last_dump(output)
        lines = output.strip().splitlines()
        why = ""
        if crash:
            why = crash
        elif status != 0 and may_stop and lines and lines[-1].startswith(STOP_LINE) and not dump:
            self.stops.append(f"{what}: {lines[-1][len(STOP_LINE):]}")
            return True
        elif status != 0:
            why = f"zestory-drive ended with {status}: " + " | ".join(output.strip().splitlines()[-3:])[-600:]
        elif "LobbyWindow" not in dump.get("windows", []):
            why = "no lobby"
        elif check_user and user_of(data) != account[0]:
            why = "another account"
        elif wallet(dump) != account[1]:
            why = f"the wallet reads {wallet(dump)}, not {account[1]}"
        if why:
            self.found.append(f"{what}: {why}")
            print(f"FOUND {what}: {why}\n{output[-6000:]}", flush=True)
        return not why


def prepare(run: Run) -> tuple:
    """A regular account's data folder after two launches, and what its lobby shows."""
    base = run.work / "base"
    status, output = soak.drive(run.args.drive, base, "wait-for PrivacyPolicyWindow\ntap-main\n" + LOBBY,
                                "--new-account", "regular", name="first")
    if status != 0:
        soak.fail(f"the first launch failed: {output[-3000:]}")
    status, output = run.launch(base, [])
    if status != 0:
        soak.fail(f"the second launch failed: {output[-3000:]}")
    return base, (user_of(base), wallet(last_dump(output)))


DAMAGES = ("emptied", "cut", "garbled")


def damage_files(run: Run, base: pathlib.Path, account: tuple, group: str, rng: random.Random) -> str:
    files = client_files(base)
    if group == "account":
        files = [f for f in files if f.parts[0] not in ("Balance", "analytics", "cache") and not f.name.startswith("Log")]
    elif group == "balance":
        files = [f for f in files if f.parts[0] == "Balance"]
    else:
        files = [f for f in files if f.parts[0] in ("analytics", "cache") or f.name.startswith("Log")]
    short = soak.size() == "short"
    if short and group != "account":
        # The files whose damage the game must notice, and a sample of the rest.
        keep = [f for f in files if f.name in ("CrcMap.json", "TempLogQueue.dat")]
        rest = [f for f in files if f not in keep]
        files = keep + rng.sample(rest, min(2, len(rest)))
    for index, relative in enumerate(files):
        # The short form gives each file one damage, in turn.
        for how in (DAMAGES[index % len(DAMAGES)],) if short else DAMAGES:
            data = run.work / "data"
            shutil.rmtree(data, ignore_errors=True)
            shutil.copytree(base, data)
            path = data / relative
            path.write_bytes(damaged(path.read_bytes(), how, rng))
            what = f"{relative} {how}"
            status, output = run.launch(data, DAMAGE_ERRORS)
            if run.judge(what, status, output, data, account):
                status, output = run.launch(data, [])
                run.judge(what + ", the launch after", status, output, data, account)
    return f"{len(files)} files x " + ("one damage each" if short else "emptied, cut, garbled")


def namespace_wrap(script: str) -> list:
    """A private mount namespace (a user namespace too, without root) running the shell script."""
    unshare = ["unshare", "--mount", "--propagation", "private"]
    if os.geteuid() != 0:
        unshare = ["unshare", "--user", "--map-root-user", "--mount"]
    return unshare + ["sh", "-euc", script, "sh"]


def damage_disk(run: Run, base: pathlib.Path, account: tuple) -> str:
    """The data folder read-only, then full; the back end's folder, mounted over it, takes writes."""
    probe = subprocess.run(namespace_wrap("mount -t tmpfs tmpfs \"$1\"") + [str(run.work)], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
    if probe.returncode != 0:
        soak.report(f"data files, disk: SKIPPED, no mount namespace here: {probe.stdout.strip()[:200]}")
        return "skipped"
    used = sum(p.stat().st_size for p in base.rglob("*") if p.is_file())
    forms = {
        "read-only": "mount -o remount,ro \"$1\"",
        # Every block taken: what the game writes fails with "no space left".
        "full": "dd if=/dev/zero of=\"$1/filler\" bs=4096 2>/dev/null || true; sync",
    }
    for name, spoil in forms.items():
        data = run.work / "mnt"
        spare = run.work / "backend"
        for folder in (data, spare):
            shutil.rmtree(folder, ignore_errors=True)
            folder.mkdir()
        shutil.copytree(base / BACK_END, spare, dirs_exist_ok=True)
        size = max(1 << 20, used * 2)
        setup = (f"mount -t tmpfs -o size={size} tmpfs \"$1\"; cp -a \"$2\"/. \"$1\"/; "
                 f"mount --bind \"$3\" \"$1/{BACK_END}\"; {spoil}; shift 3; exec \"$@\"")
        wrap = namespace_wrap(setup) + [str(data), str(base), str(spare)]
        status, output = run.launch(data, DAMAGE_ERRORS + DISK_ERRORS, wrap)
        # The folder is gone with the namespace: the account is judged by the lobby's wallet.
        run.judge(f"data folder {name}", status, output, data, account, check_user=False, may_stop=True)
    stops = "; ".join(run.stops) or "none stopped"
    return f"read-only and full data folder ({stops})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--drive", required=True)
    parser.add_argument("--group", choices=["account", "balance", "logs", "disk"], required=True)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    work = soak.temp_dir(f"data-files-{args.group}")
    run = Run(args, work)
    rng = random.Random(args.seed)
    started = time.monotonic()
    base, account = prepare(run)
    if not account[0] or not account[1]:
        soak.fail(f"the prepared account shows no user or wallet: {account}")
    if args.group == "disk":
        done = damage_disk(run, base, account)
    else:
        done = damage_files(run, base, account, args.group, rng)
    seconds = time.monotonic() - started
    where = f"data files {args.group} (seed {args.seed})"
    if run.found:
        soak.keep(work)
        soak.report(f"{where}: {done}, {run.launches} launches: FOUND {len(run.found)}: " + "; ".join(run.found[:6]))
        soak.fail(run.found[0])
    soak.report(f"{where}: {done}, {run.launches} launches in {seconds:.0f} s: each reached the lobby with the "
                f"account and its wallet" + (", or stopped with one line" if run.stops else ""))


if __name__ == "__main__":
    main()
