#!/usr/bin/env bash
# The notes taken to other programs by the real program, without a display:
# --notes as lines for scripts, and --export-ics as an iCalendar file that
# Python's icalendar reads back exactly and khal imports, twice without
# doubling anything. The month files hold commas, semicolons, quotes, line
# breaks, backslashes, characters only CP932 has, characters it lacks, long
# lines and a record past the end of February.
# Usage: export.sh DAYGLASS_BINARY
set -uo pipefail

program=${1:?path of the dayglass binary}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state
export XDG_CACHE_HOME=$tmp/cache
unset DISPLAY WAYLAND_DISPLAY
notes=$tmp/data/Dayglass
mkdir -p "$notes"
# The two real clients; a build that has neither (the Debian check build)
# skips this (CTest's skip code).
if ! command -v khal >/dev/null || ! /usr/bin/python3 -c "import icalendar" 2>/dev/null; then
    echo "SKIP: khal and Python's icalendar (python3-icalendar) are needed"
    exit 77
fi
failures=0
passes=0
check() { if eval "$2"; then echo "PASS: $1"; passes=$((passes + 1)); else echo "FAIL: $1"; failures=$((failures + 1)); fi; }

# The month files, and what each note must come back as (line breaks \n).
/usr/bin/python3 - "$notes" "$tmp/expected.json" <<'PY'
import json, sys
notes, expected_path = sys.argv[1:]
long_line = "長い一行、" * 60 + "end"
months = {
    ("199711", "cp932"): {3: "歯医者 10:00, 帰りに本屋; 傘を忘れずに\r\n二行目", 5: "C:\\notes\\x.txt",
                          23: "①②㈱～髙 と ﾊﾝｶｸ", 30: long_line},
    ("202612", "utf-8"): {24: '彼は "来る" と言った', 31: "木 🎄 と ¥100"},
    ("200902", "cp932"): {28: "月末", 30: "二月にはない日"},
}
expected = {}
for (month, encoding), days in months.items():
    records = []
    for day in range(1, 32):
        text = days.get(day, "")
        if encoding == "utf-8":
            text = text.replace('"', '""')
        records.append('"' + text + '"\r\n')
    body = "".join(records)
    data = body.encode("cp932") if encoding == "cp932" else b"\xef\xbb\xbf" + body.encode("utf-8")
    open("%s/%s.dat" % (notes, month), "wb").write(data)
    for day, text in days.items():
        if month == "200902" and day > 28:
            continue
        expected["%s-%s-%02d" % (month[:4], month[4:], day)] = text.replace("\r\n", "\n")
json.dump(expected, open(expected_path, "w", encoding="utf-8"), ensure_ascii=False)
PY

# --- --notes ------------------------------------------------------------------
"$program" --notes 1990-2030 >"$tmp/lines" 2>"$tmp/err"
status=$?
check "--notes ends with status 0 and says nothing on stderr" '[[ $status == 0 && ! -s $tmp/err ]]'
check "--notes gives one line a note, in date order, line breaks and backslashes escaped" \
    '"$here/ics_check.py" --lines "$tmp/lines" "$tmp/expected.json"'
check "--notes 1997 gives only that year's" '[[ $("$program" --notes 1997 | cut -c1-4 | sort -u) == 1997 ]]'

# --- --export-ics, read back by Python's icalendar ----------------------------
"$program" --export-ics "$tmp/notes.ics" 2>"$tmp/err"
status=$?
check "--export-ics ends with status 0 and says nothing on stderr" '[[ $status == 0 && ! -s $tmp/err ]]'
check "Python's icalendar reads every note back exactly" \
    '"$here/ics_check.py" "$tmp/notes.ics" "$tmp/expected.json"'
check "every line is folded to at most 75 octets and ends with CR LF" \
    '/usr/bin/python3 -c "import sys; d = open(sys.argv[1], \"rb\").read(); ls = d.split(b\"\\r\\n\"); sys.exit(0 if d.endswith(b\"\\r\\n\") and b\"\\n\" not in d.replace(b\"\\r\\n\", b\"\") and max(map(len, ls)) <= 75 else 1)" "$tmp/notes.ics"'
"$program" --export-ics - 2009 >"$tmp/2009.ics"
check "--export-ics - 2009 writes that year's only, to the standard output" \
    '[[ $(grep -c "^BEGIN:VEVENT" "$tmp/2009.ics") == 1 ]] && grep -q "DTSTART;VALUE=DATE:20090228" "$tmp/2009.ics"'

# --- khal imports it, and a second import adds nothing ------------------------
mkdir -p "$tmp/khal/notes"
cat >"$tmp/khal.conf" <<KHAL
[calendars]
[[notes]]
path = $tmp/khal/notes
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
[sqlite]
path = $tmp/khal/khal.db
KHAL
khal_list() { khal -c "$tmp/khal.conf" list --once --format '{start-date}|{title}' 1997-01-01 15000d 2>&1; }
khal -c "$tmp/khal.conf" import --batch -a notes "$tmp/notes.ics" >"$tmp/khal.log" 2>&1
check "khal imports the file" '[[ $? == 0 ]] && [[ $(ls "$tmp/khal/notes" | wc -l) == 7 ]]'
first=$(khal_list)
check "khal lists the seven notes by their days and first lines" \
    '[[ $(grep -c "|" <<<"$first") == 7 ]] && grep -q "^1997-11-03|歯医者 10:00, 帰りに本屋; 傘を忘れずに$" <<<"$first" &&
     grep -q "^2026-12-24|彼は \"来る\" と言った$" <<<"$first" && grep -q "^1997-11-23|①②㈱～髙 と ﾊﾝｶｸ$" <<<"$first"'
"$program" --export-ics "$tmp/again.ics"
khal -c "$tmp/khal.conf" import --batch -a notes "$tmp/again.ics" >>"$tmp/khal.log" 2>&1
check "a second export imported again adds nothing" \
    '[[ $(ls "$tmp/khal/notes" | wc -l) == 7 && "$(khal_list)" == "$first" ]]'

# --- what it refuses ----------------------------------------------------------
"$program" --export-ics "$tmp/no/such/folder/x.ics" 2>"$tmp/err"
status=$?
check "a file that cannot be written: status 1, one line" '[[ $status == 1 && $(wc -l <"$tmp/err") == 1 ]]'
"$program" --export-ics "$tmp/x.ics" 99 2>"$tmp/err"
status=$?
check "a year before 100: status 2, one line" '[[ $status == 2 && $(wc -l <"$tmp/err") == 1 ]]'

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]] || { cat "$tmp/khal.log"; head -40 "$tmp/notes.ics"; }
[[ $failures -eq 0 ]]
