#!/usr/bin/env bash
# The real program, started as a user starts it, driven with the mouse and the
# keyboard on a private X server with a window manager (run through
# with-x11.sh). Usage: e2e.sh DAYGLASS_BINARY [SCREENSHOT_DIR]
set -uo pipefail

shots=${2:-}
# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"
make_home "${1:?path of the dayglass binary}"
# A copy of its own, in a folder of $home.
trap 'kill -9 $(jobs -p) 2>/dev/null; rm -rf "$home"' EXIT
store=$XDG_CONFIG_HOME/Dayglass/Dayglass.conf
geometry() { xdotool getwindowgeometry --shell "$1" 2>/dev/null; }
width_of() { geometry "$1" | sed -n 's/^WIDTH=//p'; }
x_of() { geometry "$1" | sed -n 's/^X=//p'; }
y_of() { geometry "$1" | sed -n 's/^Y=//p'; }
# Clicks at x,y inside window $1.
click_in() { xdotool mousemove --sync --window "$1" "$2" "$3" click "${4:-1}"; }
# Opens the popup menu over the grid of window $1 and picks the item $2 steps down.
menu_item() {
    open_menu "$pid" "$1" 50 70
    for _ in $(seq "$2"); do xdotool key Down; done
    xdotool key Return
    wait_for "the popup menu to close" menu_closed "$pid"
}
# The last item, 終了, is one step up from none.
menu_item_last() {
    open_menu "$pid" "$1" 50 70
    xdotool key Up Return
    wait_for "the popup menu to close" menu_closed "$pid"
}
shot() { [[ -n $shots ]] && import -window "$1" "$shots/$2.png"; }
crop_rows() { import -window "$1" -crop "$2" +repage png:- 2>/dev/null | md5sum; }

# --- start as a user would, with an empty settings store -------------------
"$program" &
pid=$!
cal=$(window_of $pid Dayglass) || { echo "FAIL: the calendar never showed"; exit 1; }
# Start-up is over once the month is painted.
wait_for "the calendar to paint its month" painted "$cal"
check "the calendar window is 103 x 117 at 96 dpi" '[[ $(width_of $cal) == 103 ]]'
check_soon "no taskbar entry" 'xprop -id $cal _NET_WM_STATE | grep -q SKIP_TASKBAR'
# The work after the first paint runs meanwhile: it must write nothing
# either, and nothing shows that it has run.
sleep 0.5
check "nothing is written at start-up" '[[ ! -e $store ]]'
shot "$cal" calendar

# --- the day editor --------------------------------------------------------
xdotool mousemove --sync --window "$cal" 52 82 click --repeat 2 --delay 80 1
check_soon "a double-click on a day opens the editor (5600 twips wide)" '[[ $(width_of $cal) == 373 ]]'
xdotool type --delay 20 "dentist at 10"
shot "$cal" editor
xdotool key alt+o
check_soon "OK(O) closes the editor" '[[ $(width_of $cal) == 103 ]]'

# --- settings: Monday first ------------------------------------------------
headers_before=$(crop_rows "$cal" 103x15+0+16)
open_menu "$pid" "$cal" 50 70
xdotool key Escape
wait_for "the popup menu to close" menu_closed "$pid"
check "dismissing the menu changes nothing" '[[ ! -e $store && $(width_of $cal) == 103 ]]'
menu_item "$cal" 2
dialog=$(window_of $pid 設定) || fail "設定 opens the settings dialog"
if [[ -n ${dialog:-} ]]; then
    shot "$dialog" settings
    unticked=$(look "$dialog")
    click_in "$dialog" 300 40  # 月曜始まり
    redrawn "$dialog" "$unticked"
    click_in "$dialog" 376 252 # OK
    check_soon "OK closes the settings dialog" '! xdotool search --onlyvisible --name "^設定\$" >/dev/null'
    check_soon "Monday first relabels the weekday headers" \
        '[[ $(crop_rows "$cal" 103x15+0+16) != "$headers_before" ]]'
fi

# --- About box -------------------------------------------------------------
menu_item "$cal" 4
about=$(window_of $pid "Dayglassのﾊﾞｰｼﾞｮﾝ情報") || fail "ﾊﾞｰｼﾞｮﾝ情報 opens the About box"
if [[ -n ${about:-} ]]; then
    shot "$about" about
    xdotool key Escape
    # A grace for a thing that must not happen: nothing shows that the box
    # has taken the key and kept itself open.
    sleep 0.3
    check "Escape leaves the About box open" 'xdotool search --onlyvisible --name "^Dayglassのﾊﾞｰｼﾞｮﾝ情報\$" >/dev/null'
    xdotool key space # OK holds the focus
    check_soon "OK closes the About box" '! xdotool search --onlyvisible --name "^Dayglassのﾊﾞｰｼﾞｮﾝ情報\$" >/dev/null'
fi

# --- the date bar ----------------------------------------------------------
menu_item "$cal" 3
bar=$(window_of $pid) || fail "最小化 shows the date bar"
if [[ -n ${bar:-} ]]; then
    check_soon "the calendar hides behind the bar" '! xdotool search --onlyvisible --name "^Dayglass\$" >/dev/null'
    check "the bar is 1575 x 195 twips" '[[ $(width_of $bar) == 105 ]]'
    shot "$bar" datebar
    xdotool mousemove --sync --window "$bar" 50 6 click --repeat 2 --delay 80 1
    check_soon "a double-click on the bar brings the calendar back" \
        'xdotool search --onlyvisible --name "^Dayglass\$" >/dev/null'
    check_soon "closing the bar wrote its position" 'grep -q "^MinLeft=" "$store" && grep -q "^MinTop=" "$store"'
fi

# --- remember this position ------------------------------------------------
xdotool windowmove "$cal" 300 200
at_300_200() { [[ $(x_of "$cal"),$(y_of "$cal") == 300,200 ]]; }
wait_for "the calendar to move to 300,200" at_300_200
menu_item "$cal" 1
check_soon "この位置を記憶 writes Left and Top" 'grep -q "^Left=4500$" "$store" && grep -q "^Top=3000$" "$store"'

# --- the menu itself, for the record ---------------------------------------
if [[ -n $shots ]]; then
    open_menu "$pid" "$cal" 50 70
    menu=$(menu_of "$pid")
    redrawn "$menu" ""
    x=$(x_of "$cal"); y=$(y_of "$cal")
    # Down to just below the menu, however many items it has.
    menu_h=$(xwininfo -id "$menu" | awk '/Height:/ { print $NF }')
    import -window root -crop "150x$((menu_h + 12))+$((x + 44))+$((y + 64))" +repage "$shots/menu.png"
    xdotool key Escape
    wait_for "the popup menu to close" menu_closed "$pid"
fi

# --- exit --------------------------------------------------------------------
menu_item_last "$cal"
check "終了 ends the program" 'ended $pid'
expected="[Color]
BGColor=12632256
HolidayColor=255
LetterColor=-2147483630
MinBGColor=192
MinLetterColor=16777215
MonthColor=32768
SaturdayColor=16711680
TodayColor=16777215

[FirstDay]
DoubleBoot=False
FirstDay=1

[Holiday]
Law=False

[StayOnTop]
StayOnTop=False

[WindowSize]"
actual=$(sed '/^Left=/d; /^Top=/d; /^MinLeft=/d; /^MinTop=/d' "$store")
check "the settings file holds exactly the expected keys and values" '[[ "$actual" == "$expected" ]]'
[[ "$actual" == "$expected" ]] || diff <(echo "$expected") <(echo "$actual")
check "the note was saved in the per-user data folder, not beside the program" \
    'grep -q "dentist at 10" "$XDG_DATA_HOME"/Dayglass/*.dat && ! ls "$home"/bin/*.dat 2>/dev/null'

# --- a single running copy -------------------------------------------------
sed -i 's/^DoubleBoot=False/DoubleBoot=True/' "$store"
"$program" &
first=$!
window_of $first Dayglass > /dev/null || fail "the first copy shows"
before=$(md5sum < "$store")
timeout 10 "$program"
code=$?
check "a second copy ends at once when DoubleBoot is set" '[[ $code == 0 ]]'
check "the second copy wrote nothing" '[[ $(md5sum < "$store") == "$before" ]]'
kill -9 $first; wait $first 2>/dev/null
"$program" &
third=$!
check "a killed copy does not block the next start" 'window_of $third Dayglass > /dev/null'
sed -i 's/^DoubleBoot=True/DoubleBoot=False/' "$store"
"$program" &
fourth=$!
check "with DoubleBoot off a second copy runs" 'window_of $fourth Dayglass > /dev/null'
kill $third $fourth 2>/dev/null
kill -9 $(jobs -p) 2>/dev/null
wait 2>/dev/null

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
