#!/usr/bin/env python3
"""Writes the event schedule of the starter balance: the online events run in weekly runs, Monday
00:00:00 to Sunday 23:59:59 UTC, each run with a rating board of its own; the kitchen events keep
one open window, since their stages do not follow the calendar.

    tools/content/event_schedule.py      # rewrites content/balance/EventsActivitiesSchedule.txtpb

Run it to move the first run or the last; the file it writes is checked in."""

import datetime
import os

PATH = os.path.join(os.path.dirname(__file__), "..", "..", "content", "balance", "EventsActivitiesSchedule.txtpb")

# The first run is open on the stepped clock's first day (Thursday 1 January 2026).
FIRST_RUN = datetime.datetime(2025, 12, 29, tzinfo=datetime.timezone.utc)
LAST_RUN_STARTS_BEFORE = datetime.datetime(2036, 1, 1, tzinfo=datetime.timezone.utc)
RUN = datetime.timedelta(days=7)

# Kitchen events: one window each, with the board that their stage ladders never fill.
KITCHEN_EVENTS = [
    (1, 1, "1d2e3f40-5a6b-4c7d-8e9f-a0b1c2d3e4f5"),
    (3, 31, "7e6d5c4b-3a29-4180-9f8e-7d6c5b4a3928"),
    (2, 3, "3b0c5a7e-1d2f-4a6b-8c9d-0e1f2a3b4c5d"),
]
# Online events (event, activity): the beginners' party and the default duel.
WEEKLY_EVENTS = [(4, 21), (5, 22)]


def moment(t):
    return f"{t.second} {t.minute} {t.hour} {t.day} {t.month} {t.year}"


def item(activity, run, start, finish, board):
    return (f"  Schedule {{ ActivityID: {activity} SubActivityID: {run} CronRangeSpec {{ Start: \"{moment(start)}\" "
            f"Finish: \"{moment(finish)}\" }} BoardID: \"{board}\" }}\n")


def main():
    out = [
        "# Written by tools/content/event_schedule.py: change the script, not this file.\n",
        "# When each event's activity runs: fixed UTC instants \"second minute hour day month year\", both\n",
        "# ends included. The online events run a week at a time, Monday to Sunday, from the last days\n",
        f"# of 2025 to the first of {LAST_RUN_STARTS_BEFORE.year}; each run's ladder has its own rating board.\n",
        "# The kitchen events keep one window from 2024 to 2099: their stages do not follow the calendar.\n",
    ]
    for event, activity, board in KITCHEN_EVENTS:
        start = datetime.datetime(2024, 1, 1, tzinfo=datetime.timezone.utc)
        finish = datetime.datetime(2099, 12, 31, 23, 59, 59, tzinfo=datetime.timezone.utc)
        out += ["Events {\n", f"  ID: {event}\n", item(activity, 1, start, finish, board), "}\n"]
    for event, activity in WEEKLY_EVENTS:
        out += ["Events {\n", f"  ID: {event}\n"]
        start, run = FIRST_RUN, 1
        while start < LAST_RUN_STARTS_BEFORE:
            finish = start + RUN - datetime.timedelta(seconds=1)
            out.append(item(activity, run, start, finish, f"{activity:08x}-0000-4000-a000-{run:012x}"))
            start, run = start + RUN, run + 1
        out.append("}\n")
    with open(PATH, "w") as f:
        f.writelines(out)


if __name__ == "__main__":
    main()
