"""Reads the calendar's accessible tree over AT-SPI and checks its names.

Usage: atspi_tree.py PID (of a running calendar showing November 1997, today
the 20th). Drives the program with xdotool and prints PASS/FAIL lines; the
exit status is the number of failures.
"""
import re
import subprocess
import sys
import time

import pyatspi

PID = int(sys.argv[1])
DAY_NAME = re.compile(r"^\d{4}年\d{1,2}月\d{1,2}日 .曜日")
failures = 0


def check(what, ok, detail=""):
    global failures
    print(("PASS: " if ok else "FAIL: ") + what + ("" if ok else f" ({detail})"), flush=True)
    if not ok:
        failures += 1


def application():
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == PID:
                return app
        except Exception:
            pass
    return None


def walk(acc, found):
    found.append(acc)
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, found)
    return found


def tree():
    app = application()
    return walk(app, []) if app is not None else []


def names(role=None):
    return [a.name for a in tree() if role is None or a.getRole() == role]


def wait_for(condition, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            value = condition()
            if value:
                return value
        except Exception:
            pass
        time.sleep(0.3)
    return None


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False)
    time.sleep(0.5)


def day_names():
    return [n for n in names(pyatspi.ROLE_LABEL) if DAY_NAME.match(n)]


# --- the month at start-up ------------------------------------------------
today = "1997年11月20日 木曜日 今日"
check("the tree shows today's cell", wait_for(lambda: today in names(), 60), names()[:10])
labels = names(pyatspi.ROLE_LABEL)
check("a holiday is named with its date, weekday and name",
      "1997年11月23日 日曜日 勤労感謝の日" in labels)
check("30 day cells are named, and only they", len(day_names()) == 30, len(day_names()))
for area in ("前の月", "次の月", "今月に戻る"):
    check(f"the click area {area} is named", area in labels)
check("no cell is still named by its number alone", "23" not in labels)

def calendar_windows():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(PID), "--name",
                           "^Dayglass$"], capture_output=True, text=True).stdout.split()


window = wait_for(calendar_windows)
check("the calendar window is on screen", bool(window))
window = window[0] if window else "0"

# --- paging renames the cells -------------------------------------------
xdotool("mousemove", "--sync", "--window", window, "98", "8", "click", "1")
check("after 次の月 the cells name December",
      wait_for(lambda: "1997年12月23日 火曜日 天皇誕生日" in names()), day_names()[:3])
check("31 cells named in December", len(day_names()) == 31, len(day_names()))
check("no November name is left", not any(n.startswith("1997年11月") for n in day_names()))
xdotool("mousemove", "--sync", "--window", window, "50", "8", "click", "1")
check("今月に戻る brings today's name back", wait_for(lambda: today in names()))

# --- the note field is labelled by the editor's title ------------------
# Day 4 is in cell 10 (day 1 is a Saturday): column 2 of the second row.
xdotool("mousemove", "--sync", "--window", window, "37", "53",
        "click", "--repeat", "2", "--delay", "80", "1")
title = "1997年11月4日の予定"


def note_field():
    for acc in tree():
        if acc.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PARAGRAPH, pyatspi.ROLE_ENTRY) \
                and acc.name == title:
            return acc
    return None


field = wait_for(note_field)
check("the note field is named by the editor's title", field is not None,
      [(a.getRoleName(), a.name) for a in tree() if a.getRole() == pyatspi.ROLE_TEXT])
if field is not None:
    labelled_by = [r.getTarget(i).name for r in field.getRelationSet()
                   if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                   for i in range(r.getNTargets())]
    check("the note field is labelled by the title", labelled_by == [title], labelled_by)

# --- the Menu key, from the note field, opens the menu; 設定 opens ------
xdotool("key", "Menu")
xdotool("key", "Down", "Down", "Return")
appoint = [
    "ｶﾚﾝﾀﾞｰの背景の色を指定", "ｶﾚﾝﾀﾞｰの表示月の色を指定", "ｶﾚﾝﾀﾞｰの今日の日付の色を指定",
    "ｶﾚﾝﾀﾞｰの文字の色を指定", "ｶﾚﾝﾀﾞｰの休日の色を指定", "ｶﾚﾝﾀﾞｰの土曜日の色を指定",
    "最小化ﾊﾞｰの背景の色を指定", "最小化ﾊﾞｰの文字の色を指定",
]
buttons = wait_for(lambda: [n for n in names(pyatspi.ROLE_PUSH_BUTTON) if n.endswith("を指定")])
check("the Menu key opened the menu and 設定 the dialog", bool(buttons))
check("each 指定 button is named by its frame and row",
      sorted(buttons or []) == sorted(appoint), buttons)

print(f"{failures} failure(s)")
sys.exit(min(failures, 100))
