#!/usr/bin/env bash
# Runs inside tests/launcher/run: a display, a session bus. Arguments: PROGRAM OUTPUT_DIR.
set -euo pipefail
source "$(dirname "$0")/stop_process.sh"
program="$1"
out="$2"
work="$(mktemp -d)"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
data="$XDG_DATA_HOME/tarnel-auth"

background=()
cleanup() {
    for pid in "${background[@]}"; do stop_process "$pid"; done
    rm -rf "$work"
}
trap cleanup EXIT

step=0
shot() {
    step=$((step + 1))
    import -window root "$out/$(printf %02d "$step")-$1.png"
}
fail() {
    echo "FAIL: $*" >&2
    shot failure || true
    for log in "$out"/*.log; do
        echo "--- $(basename "$log")" >&2
        tail -n 20 "$log" >&2
    done
    exit 1
}
# Retries a check for a few seconds; the display answers asynchronously.
expect() {
    local what="$1"
    shift
    for _ in $(seq 100); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    fail "$what"
}
start() { # NAME COMMAND...: in the background, silent, ended by cleanup
    local name="$1"
    shift
    "$@" </dev/null >"$out/$name.log" 2>&1 &
    background+=("$!")
}

# The visible window of process $1 whose size is $2 x $3 (or smaller than 100 x 100 with "small").
window_of() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        if { [ "$2" = small ] && [ "$WIDTH" -lt 100 ] && [ "$HEIGHT" -lt 100 ]; } \
            || { [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ]; }; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
popover_shown() { window_of "$app" 340 500 >/dev/null; }
popover_hidden() { ! popover_shown; }
popover_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(window_of "$app" 340 500)" ]; }
click_at() { xdotool mousemove --sync "$1" "$2" click "${3:-1}"; }
# Clicks at a point of the popover, counted from its top left corner.
click_in_popover() {
    eval "$(xdotool getwindowgeometry --shell "$(window_of "$app" 340 500)")"
    click_at $((X + $1)) $((Y + $2))
}
click_icon() {
    eval "$(xdotool getwindowgeometry --shell "$(window_of "$app" small)")"
    click_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "${1:-1}"
}
popover_picture() { import -window "$(window_of "$app" 340 500)" "$1"; }
type_text() { xdotool type --delay 40 "$1"; }
key() { xdotool key --delay 60 "$@"; }
alive() { kill -0 "$1" 2>/dev/null; }
ended() { ! alive "$1"; }

start openbox openbox --sm-disable
# The work area is set at the end of the window manager's start; a window mapped earlier can be
# left unmanaged.
expect "the window manager runs" sh -c 'xprop -root _NET_WORKAREA | grep -q ='
# The tray host is not under test: give it a few chances to show its panel.
for attempt in 1 2 3; do
    start trayer trayer --edge top --align right --widthtype request --height 32
    tray="${background[-1]}"
    for _ in $(seq 50); do
        if xdotool search --onlyvisible --pid "$tray" >/dev/null 2>&1; then break 2; fi
        sleep 0.1
    done
    kill "$tray" 2>/dev/null || true
    [ "$attempt" = 3 ] && fail "the tray host runs"
done
# Another program to click on: the popover must give way to it.
start other xmessage -geometry 300x120+40+560 "Another program"
expect "the other program shows" xdotool search --onlyvisible --name '^xmessage$'

# First start: only the icon, no window.
start app "$program"
app="${background[-1]}"
expect "the tray icon appears" window_of "$app" small
sleep 1
popover_hidden || fail "a window shows at start"
shot icon-only

# A click on the icon opens the popover with the registration panel, and it takes the keyboard.
click_icon
expect "a click on the icon opens the popover" popover_shown
expect "the popover takes focus" popover_active
shot popover-registration
type_text 2468
popover_picture "$work/before.png"

# A click on another program closes it; the icon opens it again on the same screen.
click_at 190 600
expect "a click elsewhere closes the popover" popover_hidden
shot closed-by-click-elsewhere
click_icon
expect "a second click on the icon opens the popover again" popover_shown
expect "the popover takes focus again" popover_active
shot reopened-same-screen
popover_picture "$work/after.png"
# Only the text cursor may differ: same panel, same typed digits.
differing="$(compare -metric AE -fuzz 5% "$work/before.png" "$work/after.png" null: 2>&1 || true)"
[ "${differing%%.*}" -lt 400 ] || fail "the reopened popover shows another screen ($differing pixels differ)"

# A click on the icon while the popover is open closes it and does not reopen it.
click_icon
expect "a click on the icon closes the open popover" popover_hidden
sleep 1
popover_hidden || fail "the popover came back after the click that closed it"
click_icon
expect "the icon opens the popover once more" popover_active

# Registration by keyboard: the first field holds the PIN already, the second repeats it.
key Tab
type_text 2468
key Return
expect "registration writes the settings file" grep -q '"encodePass":"' "$data/tarnel-auth"
sleep 1
shot home-empty

# An account added through the add menu's manual entry.
click_in_popover 316 26
sleep 0.5
shot add-menu
click_in_popover 200 70
sleep 0.5
shot add-dialog
click_in_popover 169 186
type_text JBSWY3DPEHPK3PXP
click_in_popover 169 248
type_text GitHub
click_in_popover 169 310
type_text alice
shot add-dialog-filled
click_in_popover 279 377
count_accounts() { [ "$(find "$data/tarnel_auth" -type f 2>/dev/null | wc -l)" = 1 ]; }
expect "adding an account writes one document" count_accounts
sleep 1
shot home-one-account

# A scan of the screen hides the window while it grabs, then brings it back where it was: the
# popover, and the ordinary window, which a window manager would place anew when it is shown again.
# Where the window's content starts on the screen (xdotool counts a frame's title bar twice).
window_at() {
    xwininfo -id "$(window_of "$app" 340 500)" \
        | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x "," y}'
}
click_in_window() {
    local at
    at="$(window_at)"
    click_at $((${at%,*} + $1)) $((${at#*,} + $2))
}
scan_screen() { # NAME
    local before states="$out/$1-states.log"
    before="$(window_at)"
    xprop -spy -id "$(window_of "$app" 340 500)" WM_STATE >"$states" 2>&1 &
    background+=("$!")
    click_in_window 316 26
    sleep 0.5
    click_in_window 200 170
    expect "the scan hides the window" grep -q "not found" "$states"
    expect "the scan brings the window back" popover_shown
    sleep 1
    shot "$1"
    [ "$(window_at)" = "$before" ] || fail "the window came back at $(window_at), not at $before"
}
scan_screen popover-after-screen-scan

# "Open QR image…" opens a file dialog as a window of a normal size, not inside the popover (no
# portal on this bus: ours); Escape closes it and the popover comes back where it was.
before="$(window_at)"
click_in_window 316 26
sleep 0.5
click_in_window 200 218
expect "the file dialog opens as a window of its own" window_of "$app" 680 480
sleep 1
shot file-dialog-window
key Escape
file_dialog_closed() { ! window_of "$app" 680 480; }
expect "Escape closes the file dialog's window" file_dialog_closed
expect "the popover comes back" popover_shown
[ "$(window_at)" = "$before" ] || fail "the popover came back at $(window_at), not at $before"

# A second start leaves the first running alone and brings its window forward.
click_at 190 600
expect "the popover closes before the second start" popover_hidden
timeout 20 "$program" </dev/null >"$out/second.log" 2>&1 || fail "the second start did not end cleanly"
alive "$app" || fail "the first program ended"
expect "the second start brings the popover forward" popover_shown
shot brought-forward-by-second-start

# The icon's menu: "Start at login" writes the autostart entry with --hidden, and quits.
click_at 190 600
expect "the popover closes" popover_hidden
autostart="$XDG_CONFIG_HOME/autostart/com.tarnel.auth.desktop"
click_icon 3
sleep 0.5
shot tray-menu
eval "$(xdotool getmouselocation --shell)"
click_at $((X + 20)) $((Y + 12))
expect "\"Start at login\" writes the autostart entry" grep -q -- '^Exec=.* --hidden$' "$autostart"
click_icon 3
sleep 0.5
key Up Return
expect "Quit ends the program" ended "$app"

# Without a tray host the window stays open as an ordinary window; closing it quits.
kill "$tray"
expect "the tray host is gone" ended "$tray"
start app-without-tray "$program"
app="${background[-1]}"
expect "without a tray the window shows" popover_shown
sleep 1
popover_shown || fail "the window went away without a tray"
shot window-without-tray
type_text 2468
key Return
sleep 1
# Moved away from where the window manager put it.
xdotool windowmove --sync "$(window_of "$app" 340 500)" 60 90
sleep 0.5
scan_screen window-after-screen-scan
xdotool windowactivate --sync "$(window_of "$app" 340 500)"
key alt+F4
expect "closing the window quits" ended "$app"
echo "end to end: every step passed"
