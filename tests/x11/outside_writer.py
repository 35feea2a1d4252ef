#!/usr/bin/env python3
"""Plays a sync tool on a month's notes file: until SECONDS are up it reads
the file, checks that days 21-30 hold what they were given and that its own
last change to day 31 is still there, then writes the month back with a new
day 31, in place (truncate, then write in pieces) or by renaming a new file
over it, at random moments. Prints its counts as one line at the end.
Usage: outside_writer.py MONTH_FILE SECONDS [STOP_FILE]  (ends early once STOP_FILE exists)
       outside_writer.py --initial > MONTH_FILE   (the month it starts from)"""
import os
import random
import sys
import time

def untouched(day):
    return f"{day}日: 誰も書き換えない予定"


def records(data):
    text = data.decode("cp932")
    parts = text.split('"')
    # "a"\r\n"b"\r\n... : the notes are the odd pieces.
    return [parts[i] for i in range(1, len(parts), 2)]


def encode(notes):
    return "".join(f'"{n}"\r\n' for n in notes).encode("cp932")


def write_in_pieces(fd, data):
    piece = len(data) // 4 + 1
    for start in range(0, len(data), piece):
        if start:
            time.sleep(0.0002)
        os.write(fd, data[start:start + piece])


if sys.argv[1:2] == ["--initial"]:
    notes = [""] * 31
    for day in range(21, 31):
        notes[day - 1] = untouched(day)
    notes[30] = "sync 0"
    sys.stdout.buffer.write(encode(notes))
    sys.exit(0)

path, seconds = sys.argv[1], float(sys.argv[2])
stop = sys.argv[3] if len(sys.argv) > 3 else None
writes = lost = undone = 0
longest = 0.0  # the longest time the file stood half-written in place
end = time.monotonic() + seconds
while time.monotonic() < end and not (stop and os.path.exists(stop)):
    with open(path, "rb") as f:
        notes = records(f.read())
    notes += [""] * (31 - len(notes))
    if any(notes[day - 1] != untouched(day) for day in range(21, 31)):
        lost += 1
        for day in range(21, 31):
            notes[day - 1] = untouched(day)
    if notes[30] != f"sync {writes}":
        undone += 1
    writes += 1
    notes[30] = f"sync {writes}"
    data = encode(notes[:31])
    if random.random() < 0.5:
        began = time.monotonic()
        fd = os.open(path, os.O_WRONLY | os.O_TRUNC)
        write_in_pieces(fd, data)
        os.close(fd)
        longest = max(longest, time.monotonic() - began)
    else:
        side = path + ".writer"
        fd = os.open(side, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        write_in_pieces(fd, data)
        os.close(fd)
        os.rename(side, path)
    time.sleep(random.uniform(0.02, 0.25))
print(f"writes={writes} lost={lost} undone={undone} longest_in_place_ms={longest * 1000:.0f}")
