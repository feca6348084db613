#!/usr/bin/env python3
"""Kills: the real game (zestory-drive, stepped clock, its local back end inside it) is killed with
SIGKILL at a random moment of start-up, of a purchase or of a level's end, and launched again. The
next launch must reach the lobby, with the one account that the back end holds, show the gold and
gems that the back end's store confirmed and hold its game document as the store has it.

Each kill has a fresh data folder, except start-up's: there one install is killed again and
again, each time after a launch that reached the lobby. A first uninterrupted run times the moment
(from the script's mark `soak: from` to `soak: to`; start-up is timed from the launch itself, so
that a kill may land while the game opens its files and its back end, before the script's first
line; a level's end is timed from `soak: end`, and a kill may land a little before it, in the
level's last seconds); each kill then lands at a random time within it. All runs play one seed,
so the stepped game takes the same course each time and only the moment of the kill differs.

Usage: kills.py --drive ZESTORY_DRIVE --account-tool ZESTORY_SOAK_ACCOUNT --moment MOMENT
                --seed N [--kills N]
"""
import argparse
import collections
import difflib
import json
import queue
import random
import shutil
import signal
import subprocess
import threading
import time

import soak

PRIVACY = "wait-for PrivacyPolicyWindow\ntap-main\n"
TO_LOBBY = "leave-to LobbyWindow\n"

# The moments, each a script that prints its marks; the account it plays.
MOMENTS = {
    "start-up": ("regular", "print soak: from\n" + PRIVACY + TO_LOBBY + "print soak: to\n"),
    "purchase": ("regular", PRIVACY + TO_LOBBY + """tap LobbyWindow.OpenOffers
wait-for OffersWindow
expect-text Starter pack
wait 1
print soak: from
tap OfferItem.Click
wait-for RewardsWindow
leave-to LobbyWindow
print soak: to
"""),
    "level-end": ("fresh", PRIVACY + """wait-for VideoWindow
tap VideoWindow.SkipVideo
wait-for TutorialPanel
follow-tutorial
wait-for EnterNameWindow
type Basil1
tap EnterNameWindow.EnterName
wait-for ArenaWindow
follow-tutorial
autoplay
print soak: from
wait-for FinishGameWindow
print soak: end
""" + TO_LOBBY + "print soak: to\n"),
}
# The moments timed from the launch rather than from their `soak: from` mark.
FROM_LAUNCH = {"start-up"}
# The back of a level's last seconds that a kill at its end may land in.
LEVEL_END_LEAD = 0.2
LEVEL_END_LEAD_MAX = 10.0
# The next launch: to the lobby, where the wallet has settled, then what it shows and the game
# document that the profile holds (all that the back end confirmed: wallet, experience, boosters,
# simple tokens such as an offer sold once, kitchens, rewards taken).
# (A kill before the privacy consent shows the consent again: leaving to the lobby accepts it.)
CHECK = TO_LOBBY + "wait 5\ndump\ndump-profile\n"
STORE = "backend/back_end.sqlite"


def marks_of(process: subprocess.Popen, started: float, kill_after=None, from_launch=False):
    """Reads the run's output to its end, or kills it `kill_after` seconds after `soak: from` (after
    `started`, the launch, when `from_launch`). Gives the times of its marks (from `started`), the
    output and whether the kill landed."""
    lines = queue.Queue()

    def read():
        for line in process.stdout:
            lines.put((time.monotonic(), line))
        lines.put((time.monotonic(), None))

    threading.Thread(target=read, daemon=True).start()
    marks, output = {}, []
    deadline = started + kill_after if kill_after is not None and from_launch else None
    while True:
        try:
            at, line = lines.get(timeout=None if deadline is None else max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            process.send_signal(signal.SIGKILL)
            # It may have ended by itself just before.
            return marks, "".join(output), process.wait() == -signal.SIGKILL
        if line is None:
            process.wait()
            return marks, "".join(output), False
        output.append(line)
        if line.startswith("soak: "):
            marks[line[len("soak: "):].strip()] = at - started
            if line.strip() == "soak: from" and kill_after is not None and not from_launch:
                deadline = at + kill_after


def window_of(marks: dict, from_launch=False):
    """When, after `soak: from` (after the launch, when `from_launch`), a kill may land: (first,
    last) seconds; none without the marks."""
    if "from" not in marks or "to" not in marks:
        return None
    if from_launch:
        return 0.0, marks["to"]
    first = marks.get("end", marks["from"]) - marks["from"]
    if "end" in marks:
        first -= min(LEVEL_END_LEAD * first, LEVEL_END_LEAD_MAX)
    return first, marks["to"] - marks["from"]


def launch(args, data, script, account, seed):
    script_file = data.parent / f"{data.name}-kill.drive"
    script_file.write_text(script, encoding="utf-8")
    command = soak.drive_command(args.drive, data, script_file, "--new-account", account, "--seed", str(seed))
    return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                            text=True, errors="replace")


def shown_wallet(dump_line: str) -> dict:
    """The gold and gems that the resource bar shows: the text nearest each of its buttons."""
    screen = json.loads(dump_line)
    shown = {}
    for control in screen["controls"]:
        for token, name in (("gold", "OpenBankWindowOnGold"), ("gems", "OpenBankWindowOnGems")):
            if any(b.endswith(name) for b in control["bindings"]):
                nearest = min(screen["texts"], key=lambda t: abs(t["x"] - control["x"]) + abs(t["y"] - control["y"]))
                digits = nearest["text"].replace(" ", "").replace(",", "")
                shown[token] = int(digits) if digits.isdigit() else nearest["text"]
    return shown


def store_record(args, data) -> list:
    done = subprocess.run([args.account_tool, str(data / STORE)], capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"the back end's store cannot be read: {done.stderr.strip()}")
    return json.loads(done.stdout)["accounts"]


def check_next_launch(args, data, account, seed):
    """('', the wallet) when the next launch reaches the lobby and shows what the store holds;
    else (why not, None)."""
    status, output = soak.drive(args.drive, data, CHECK, "--new-account", account, "--seed", str(seed),
                                name="check")
    if status != 0 or soak.sanitizer_report(output):
        return f"the next launch ended with {status}: " + (soak.sanitizer_report(output) or output[-3000:]), None
    dumps = [line for line in output.splitlines() if line.startswith("{") and '"gameDocument"' not in line]
    profiles = [json.loads(line)["gameDocument"] for line in output.splitlines() if line.startswith('{"gameDocument"')]
    if not dumps or not profiles:
        return "the next launch printed no screen or no profile", None
    accounts = store_record(args, data)
    if len(accounts) != 1:
        return f"the back end holds {len(accounts)} accounts: {accounts}", None
    record, shown = accounts[0], shown_wallet(dumps[-1])
    for token in ("gold", "gems"):
        if shown.get(token) != record[token]:
            return f"the game shows {token} {shown.get(token)}, the back end's store {record[token]} ({record})", None
    if profiles[-1] != record["gameDocument"]:
        differ = "\n".join(difflib.unified_diff(record["gameDocument"].splitlines(), profiles[-1].splitlines(),
                                                 "the back end's store", "the game's profile", lineterm="", n=1))
        return f"the game holds another game document than the back end's store:\n{differ[:3000]}", None
    return "", (record["gold"], record["gems"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--drive", required=True)
    parser.add_argument("--account-tool", required=True)
    parser.add_argument("--moment", choices=sorted(MOMENTS), required=True)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--kills", type=int)
    args = parser.parse_args()
    # A level takes minutes under the sanitizers: its short form kills once.
    kills = args.kills or soak.pick(1 if args.moment == "level-end" else 2, 10)
    account, script = MOMENTS[args.moment]
    from_launch = args.moment in FROM_LAUNCH
    since = "the launch" if from_launch else "the mark"
    chance = random.Random(args.seed)
    work = soak.temp_dir(f"kills-{args.moment}-{args.seed}")

    # The moment's length, from an uninterrupted run. Every run plays the same seed, so that the
    # stepped game takes the same course; only the kill's moment differs.
    calibration = work / "calibration"
    started = time.monotonic()
    marks, output, _ = marks_of(launch(args, calibration, script, account, args.seed), started)
    window = window_of(marks, from_launch)
    if not window:
        soak.keep(work)
        print(output[-20000:])
        soak.fail(f"the {args.moment} script did not run to its end")
    window_from, window_to = window

    landed = ran_out = 0
    wallets = collections.Counter()  # (gold, gems) after each next launch: before and after the change
    install = work / "install"
    for kill in range(kills):
        data = install if args.moment == "start-up" else work / f"kill{kill}"
        delay = chance.uniform(window_from, window_to)
        marks, output, killed = marks_of(launch(args, data, script, account, args.seed), time.monotonic(), delay,
                                         from_launch)
        if killed:
            landed += 1
        else:
            # Faster than the first run: its own marks time the moment from now on.
            ran_out += 1
            window_from, window_to = window_of(marks, from_launch) or (window_from, window_to)
        why, wallet = check_next_launch(args, data, account, args.seed)
        if why:
            soak.keep(work)
            soak.report(f"kills {args.moment} seed {args.seed}: kill {kill} at {delay:.2f} s after {since}: "
                        f"FOUND {why}")
            soak.fail(why)
        wallets[wallet] += 1
        if args.moment != "start-up" and data.exists():
            shutil.rmtree(data, ignore_errors=True)
    soak.report(f"kills {args.moment} seed {args.seed}: {landed} kills within {window_from:.1f}..{window_to:.1f} s "
                f"after {since} ({ran_out} runs ended first); each next launch reached the lobby with the one "
                f"account, the store's gold and gems and its game document; gold/gems then: "
                + ", ".join(f"{gold}/{gems} x{n}" for (gold, gems), n in sorted(wallets.items())))


if __name__ == "__main__":
    main()
