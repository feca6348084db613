#!/usr/bin/env python3
"""The back end restarted, stopped for a while, not answering, and the device's network gone, on
every screen (zestory-drive, stepped clock, the local back end that the script stops and holds).
While the device has no network the game must say so ("No connection"); once the back end is
back, the game must go on from where it was: the screen's own action is confirmed, the way to the
lobby is open, the panel is gone, and the next launch shows the same wallet: nothing was lost.

Usage: server_drops.py --drive ZESTORY_DRIVE [--screens NAME,...] [--drops NAME,...]
"""
import argparse
import json
import shutil
import time

import soak

# What a drop may make the game log as an error: each is a request or a link that failed and is
# being repeated or given up, as the game's repeat rules say.
DROP_ERRORS = [
    "failed request repeating",
    "TickWorker exception",
]
# Where the shell's tabs are, in pixels from the bottom left of the 540 x 960 screen: the one in
# front is the wider, so the others move with it.
TAB_Y = 53
FROM_LOBBY = {"bank": 80, "wardrobe": 178, "map": 460}
PLAY_FROM = {"bank": 363, "wardrobe": 363, "map": 275}
WALLET_BAR_Y = 900
NO_CONNECTION = "No connection"


def tab(name: str) -> str:
    return f"tap-at {FROM_LOBBY[name]} {TAB_Y}\nwait 1\n"


def back_from(name: str) -> str:
    return f"tap-at {PLAY_FROM[name]} {TAB_Y}\nwait 1\nleave-to LobbyWindow\n"


# The regular account is shown its new event on the map by a lesson; the event is then picked.
MAP_LESSON = tab("map") + "wait-for TutorialPanel\nwait 2\n"
TO_EVENT = "tap ImageHole.OnHoleTap\nwait 2\ntap MapPhaseItem.Click\nwait 1\n"

# Each screen: how to reach it from the lobby, what the player does there that the back end must
# confirm (done while the back end goes away, so that its request meets the drop), what shows
# that the screen works again, and the way back to the lobby.
SCREENS = {
    "start-up": {"start": True, "reach": "", "act": "", "after": "", "back": "leave-to LobbyWindow\n"},
    "lobby": {"reach": "", "act": "", "after": "", "back": "leave-to LobbyWindow\n"},
    "bank": {"reach": tab("bank") + "wait-for BankWindow\n", "act": "tap BankCell.OnPurchaseButton\n",
             "after": "leave-to BankWindow\nexpect-text Daily bonus\n", "back": back_from("bank")},
    "wardrobe": {"reach": tab("wardrobe") + "wait-for WardrobeWindow\n", "act": "",
                 "after": "expect-text Wearing\n", "back": back_from("wardrobe")},
    "map": {"reach": MAP_LESSON, "act": "", "after": "", "back": TO_EVENT + "leave-to LobbyWindow\n"},
    "player": {"reach": "tap ResourcePanel.OpenPlayerWindow\nwait-for PlayerWindow\n", "act": "", "after": "",
               "back": "leave-to LobbyWindow\n"},
    "kitchen": {"reach": "tap LobbyWindow.OpenKitchenUpgrade\nwait-for KitchenUpgradeWindow\n",
                "act": "tap KitchenUpgradeWindow.Upgrade\n", "after": "wait-for KitchenUpgradeWindow\n",
                "back": "leave-to LobbyWindow\n"},
    # A match of the new event, partnered by a bot, with the player's chef played by a bot too. A
    # drop may cost the match (the server's room ends, or a restart loses it): the game then says
    # so, and the way out leads to the lobby.
    "match": {"reach": MAP_LESSON + TO_EVENT + "tap LobbyWindow.PlayButtonClick\nwait-for StartLevelWindow\ntap-main\n"
                       "wait-for ArenaWindow\nautoplay\nwait 20\n",
              "act": "", "after": "", "back": "leave-to LobbyWindow\n"},
    # The match's end: the result screen waits while the back end goes away, then its Continue
    # leads on to the rewards and the lobby, where the won gold flies into the wallet for a while.
    "finish": {"reach": MAP_LESSON + TO_EVENT + "tap LobbyWindow.PlayButtonClick\nwait-for StartLevelWindow\n"
                        "tap-main\nwait-for ArenaWindow\nautoplay\nwait-for FinishGameWindow\n",
               "act": "", "after": "", "back": "leave-to LobbyWindow\nwait 20\n"},
    # The starter pack is bought while the back end goes away.
    "offers": {"reach": "tap LobbyWindow.OpenOffers\nwait-for OffersWindow\nexpect-text Starter pack\nwait 1\n",
               "act": "tap OfferItem.Click\n", "after": "leave-to LobbyWindow\n", "back": "leave-to LobbyWindow\n"},
    "settings": {"reach": "tap LobbyWindow.OpenSettings\nwait-for SettingsWindow\n", "act": "",
                 "after": "wait-for SettingsWindow\n", "back": "leave-to LobbyWindow\n"},
    "friends": {"reach": "tap LobbyWindow.OpenFriends\nwait-for SocialWindowV2\n", "act": "",
                "after": "wait-for SocialWindowV2\n", "back": "leave-to LobbyWindow\n"},
    # The ladder belongs to a phased event: the new one, picked on the map.
    "ladder": {"reach": MAP_LESSON + TO_EVENT + "tap LobbyWindow.OpenLadder\nwait-for LadderWindow\n", "act": "",
               "after": "wait-for LadderWindow\n", "back": "leave-to LobbyWindow\n"},
    # The level's start window: once the back end is back, its Play starts the level.
    "start-window": {"reach": MAP_LESSON + TO_EVENT + "tap LobbyWindow.PlayButtonClick\nwait-for StartLevelWindow\n",
                     "act": "",
                     "after": "tap-main\nwait-for ArenaWindow\n", "back": "leave-to LobbyWindow\n"},
}
# Each drop, as script lines around the screen's act; with the device's network gone, a request
# that waits must bring up the panel's message.
DROPS = {
    "restart": "{act}server restart\nwait 5\n",
    "stop": "{act}server stop\nwait 30\nserver start\nwait 15\n",
    "hold": "server hold\nwait 5\n{act}wait 25\nserver release\nwait 15\n",
    "network": "network off\nwait 5\n{act}wait 25\n{expect}network on\nwait 5\n{retry}wait 10\n",
}


def dumps(output: str) -> list:
    found = []
    for line in output.splitlines():
        if line.startswith("{"):
            try:
                found.append(json.loads(line))
            except json.JSONDecodeError:
                pass
    return found


def wallet(dump: dict) -> list:
    return sorted(t["text"] for t in dump.get("texts", []) if t.get("y", 0) > WALLET_BAR_Y)


def texts(dump: dict) -> list:
    return [t["text"] for t in dump.get("texts", [])]


def prepare(drive: str, work) -> "pathlib.Path":
    """A regular account that has taken its first rewards, waiting in the lobby."""
    base = work / "base"
    script = "wait-for PrivacyPolicyWindow\ntap-main\nleave-to LobbyWindow\n" + tab("bank") + "leave-to BankWindow\n" + \
        back_from("bank")
    status, output = soak.drive(drive, base, script, "--new-account", "regular", name="first")
    if status != 0:
        soak.fail(f"the account could not be prepared: {output[-3000:]}")
    return base


def one(drive: str, work, base, screen: str, drop: str) -> str:
    """Runs one drop on one screen; gives the fault found, or ''."""
    data = work / "data"
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(base, data)
    s = SCREENS[screen]
    allow = "".join(f"allow-error {text}\n" for text in DROP_ERRORS)
    # A request that waits shows the message; at start-up the message's button tries again.
    waits = bool(s["act"]) or s.get("start")
    lines = DROPS[drop].format(act=s["act"], expect=f"expect-text {NO_CONNECTION}\n" if waits else "",
                               retry="tap-text Try again\n" if s.get("start") else "")
    reach = "" if s.get("start") else "leave-to LobbyWindow\n" + s["reach"]
    script = allow + reach + "dump\n" + lines + s["after"] + s["back"] + "wait 2\ndump\n"
    status, output = soak.drive(drive, data, script, "--new-account", "regular", name=f"{screen}-{drop}")
    crash = soak.sanitizer_report(output)
    if crash or status != 0:
        print(output[-8000:], flush=True)
        return crash or "the launch ended with " + " | ".join(output.strip().splitlines()[:2])[:400]
    first, last = dumps(output)[0], dumps(output)[-1]
    if s["act"] and wallet(first) == wallet(last):
        return f"what the player did there never reached the wallet: {wallet(last)}"
    if "LobbyWindow" not in last.get("windows", []):
        return "not back in the lobby"
    if NO_CONNECTION in texts(last):
        return "the no-connection message stayed after the back end came back"
    shown = wallet(last)
    status, output = soak.drive(drive, data, "leave-to LobbyWindow\nwait 2\ndump\n", "--new-account", "regular",
                                name=f"{screen}-{drop}-again")
    if status != 0 or soak.sanitizer_report(output):
        print(output[-8000:], flush=True)
        return "the launch after failed: " + (soak.sanitizer_report(output) or output.strip().splitlines()[0][:300])
    again = wallet(dumps(output)[-1])
    if again != shown:
        return f"the wallet read {shown} and reads {again} at the next launch"
    return ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--drive", required=True)
    parser.add_argument("--screens", default=",".join(SCREENS))
    parser.add_argument("--drops", default=",".join(DROPS))
    args = parser.parse_args()
    screens = args.screens.split(",")
    drops = args.drops.split(",")
    for name in screens + drops:
        if name not in SCREENS and name not in DROPS:
            soak.fail(f"no screen or drop is named {name}")

    work = soak.temp_dir("server-drops")
    started = time.monotonic()
    base = prepare(args.drive, work)
    found = []
    runs = 0
    # The short form takes each screen through one drop, in turn.
    short = soak.size() == "short" and args.drops == parser.get_default("drops")
    for index, screen in enumerate(screens):
        for drop in [drops[index % len(drops)]] if short else drops:
            runs += 1
            why = one(args.drive, work, base, screen, drop)
            print(f"{screen} / {drop}: {why or 'held'}", flush=True)
            if why:
                found.append(f"{screen} / {drop}: {why}")
    seconds = time.monotonic() - started
    where = f"server drops ({len(screens)} screens x {'one of ' if short else ''}{'/'.join(drops)})"
    if found:
        soak.keep(work)
        soak.report(f"{where}: {runs} runs: FOUND {len(found)}: " + "; ".join(found[:8]))
        soak.fail(found[0])
    soak.report(f"{where}: {runs} runs in {seconds:.0f} s: the game came back each time, nothing lost")


if __name__ == "__main__":
    main()
