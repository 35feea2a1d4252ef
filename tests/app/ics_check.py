#!/usr/bin/python3
"""Compares what the program exported with the notes a JSON file expects,
{"YYYY-MM-DD": "note, line breaks as \\n"}. Prints one line per difference
and exits 1 if there is any.

  ics_check.py FILE.ics EXPECTED.json
      the iCalendar file, read with Python's icalendar (Debian's
      python3-icalendar). icalendar 4.0 reads an escaped backslash before
      an n as a line break ("C:\\\\notes" becomes "C:" and "otes" on two
      lines), so a note with a backslash is only checked to be there.
  ics_check.py --lines FILE EXPECTED.json
      what --notes printed: "YYYY-MM-DD<TAB>note", line breaks as \\n and
      backslashes as \\\\, in date order.
"""

import datetime
import json
import sys

import icalendar


def main(ics_path, expected_path):
    expected = json.load(open(expected_path, encoding="utf-8"))
    calendar = icalendar.Calendar.from_ical(open(ics_path, "rb").read())
    problems = []
    seen = {}
    for event in calendar.walk("VEVENT"):
        start = event.decoded("DTSTART")
        end = event.decoded("DTEND")
        if isinstance(start, datetime.datetime) or end - start != datetime.timedelta(days=1):
            problems.append("not an all-day event of one day: %s %s" % (start, end))
        day = start.isoformat()
        seen[day] = True
        note = expected.get(day)
        if note is None:
            problems.append("an event no note asks for: %s" % day)
            continue
        if "\\" in note:
            pass
        elif str(event["DESCRIPTION"]) != note:
            problems.append("%s: description %r, expected %r" % (day, str(event["DESCRIPTION"]), note))
        if "\\" not in note and str(event["SUMMARY"]) != note.split("\n")[0]:
            problems.append("%s: summary %r" % (day, str(event["SUMMARY"])))
        if str(event["UID"]) != "dayglass-note-%s@dayglass" % day.replace("-", ""):
            problems.append("%s: UID %s" % (day, event["UID"]))
    for day in expected:
        if day not in seen:
            problems.append("no event for %s" % day)
    for problem in problems:
        print(problem)
    print("%d events read, %d problems" % (len(seen), len(problems)))
    return 1 if problems else 0


def lines(lines_path, expected_path):
    got = open(lines_path, encoding="utf-8").read().split("\n")
    expected = json.load(open(expected_path, encoding="utf-8"))
    wanted = ["%s\t%s" % (day, expected[day].replace("\\", "\\\\").replace("\n", "\\n"))
              for day in sorted(expected)] + [""]
    for index, (a, b) in enumerate(zip(got, wanted)):
        if a != b:
            print("line %d: %r, expected %r" % (index + 1, a, b))
            return 1
    if len(got) != len(wanted):
        print("%d lines, expected %d" % (len(got) - 1, len(wanted) - 1))
        return 1
    print("%d lines as expected" % (len(got) - 1))
    return 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--lines"]:
        sys.exit(lines(*sys.argv[2:]))
    sys.exit(main(*sys.argv[1:]))
