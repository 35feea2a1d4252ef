#!/usr/bin/env python3
"""What the sync tests find in two machines' month files after the sync
settled.

  sync_check.py SAVED MONTH_A MONTH_B TOLD...

SAVED lists the saves that went through, one "copy day text" a line; each
copy types its text at the end of the note, so every text saved, by either
copy, must still be in its day (on its own, or beside the other copy's text
under a heading). TOLD are files with the days the copies told the user of:
the merge logs, and a list of days whose save was answered in a box. Prints
key=value lines:

  lost        days with a saved text missing on either machine, and how many
  missing     the missing texts, as day:text
  kept_both   days holding two texts
  untold      of those, the days no copy told the user of
  same        yes when both machines' month files are the same bytes
"""

import re
import sys


def days_of(path):
    """The 31 notes of a month file, read as the program reads them (the
    texts the tests type hold no quotes)."""
    try:
        data = open(path, "rb").read()
    except OSError:
        return [""] * 31
    text = data[3:].decode("utf-8") if data.startswith(b"\xef\xbb\xbf") else data.decode("cp932")
    records = text.split('"')[1::2]
    return (records + [""] * 31)[:31]


def told_days(paths):
    told = set()
    for path in paths:
        try:
            lines = open(path, encoding="utf-8").read().splitlines()
        except OSError:
            continue
        for line in lines:
            found = re.search(r"両方を残した日: ([0-9, ]+)", line)
            if found:
                told.update(int(day) for day in found.group(1).split(","))
            elif line.strip().isdigit():
                told.add(int(line))
    return told


def main(saved_path, month_a, month_b, *told_paths):
    saved = [line.split(None, 2) for line in open(saved_path, encoding="utf-8").read().splitlines() if line]
    machines = [days_of(month_a), days_of(month_b)]
    missing = []
    for _copy, day, text in saved:
        for days in machines:
            if text.strip() not in days[int(day) - 1]:
                missing.append("%s:%s" % (day, text.strip()))
    lost = sorted({int(entry.split(":")[0]) for entry in missing})
    kept = sorted({d + 1 for days in machines for d in range(31) if "【" in days[d]})
    told = told_days(told_paths)
    print("lost=%d %s" % (len(lost), ",".join(map(str, lost))))
    print("missing=%s" % " ".join(sorted(set(missing))))
    print("kept_both=%d %s" % (len(kept), ",".join(map(str, kept))))
    print("untold=%s" % ",".join(str(d) for d in kept if d not in told))
    print("same=%s" % ("yes" if open(month_a, "rb").read() == open(month_b, "rb").read() else "no"))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
