#!/usr/bin/env bash
# Two real tavlo processes on a virtual X server, played as two people
# would: the mouse and the keyboard through xdotool, what is on the screen
# through screenshots and window titles. One hosts, the other joins
# 127.0.0.1; a pawn dragged on the host's board must show on the guest's, a
# chat line typed on the host must show in the guest's log, and when the host
# quits the guest is offered the save, answered Yes and a typed file name,
# which writes the game as it stands, and the guest ends. In a second game
# the guest quits and the host, declining the save, ends at once; and a copy
# waiting for its guest ends at once on Cancel.
#
#   two_processes.sh PATH-TO-tavlo
set -uo pipefail

tavlo=$(readlink -f "${1:?usage: two_processes.sh PATH-TO-tavlo}")

here=$(dirname "$(readlink -f "$0")")
. "$here/../shellkit.sh"
# Port 2948 of this run's own, on a loopback of its own.
in_own_network "$0" "$@"
unset QT_QPA_PLATFORM
export QT_LOGGING_RULES="qt.multimedia*=false"
export HOME="$work" XDG_CONFIG_HOME="$work/config"
# No session bus: left unnamed, D-Bus would start one of its own for the
# display (autolaunch), which outlives the copy and held up the next one's
# start.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
start_x 1920x1080x24

# What a copy shows is waited for up to 30 s: on one core shared with busy
# loops a search of the windows has taken ten seconds. That a copy ends
# "at once" is waited for 5 s.
fail() {
    echo "FAIL: $*"
    x_state
    ps -o pid,stat,etime,cmd --ppid $$ 2>/dev/null | tail -n +2
    for p in $(pgrep -P $$ -x tavlo); do timeout 20 gdb -q -batch -p "$p" -ex "thread apply all bt 12" 2>/dev/null | grep -E "^#|^Thread" | head -60; done
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "== what $(basename "$log" .log) wrote:"; tail -n 20 "$log"; }
    done
    [ -n "${TAVLO_E2E_KEEP:-}" ] && cp "$work"/*.png "$TAVLO_E2E_KEEP"/ 2>/dev/null
    exit 1
}
# The first visible window of a process whose title matches.
window_of() { xdo search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n1; }
has_window() { [ -n "$(window_of "$1" "$2")" ]; }
visible_any() { [ -n "$(xdo search --all --onlyvisible --pid "$1" '' 2>/dev/null | head -n1)" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }

click_at() { # window x y
    xdo mousemove --window "$1" "$2" "$3" click 1
}
type_into() { # window x y text: click the field, select it all, type
    click_at "$1" "$2" "$3"
    xdo windowfocus --sync "$1" key ctrl+a type --delay 20 "$4"
}
shot() { import -window "$1" "$work/$2.png"; }
# Number of pixels that differ between two crops (geometry WxH+X+Y each).
differ() { # a.png geomA b.png geomB
    convert "$work/$1.png" -crop "$2" +repage "$work/crop-a.png"
    convert "$work/$3.png" -crop "$4" +repage "$work/crop-b.png"
    compare -metric AE "$work/crop-a.png" "$work/crop-b.png" null: 2>&1 | cut -d' ' -f1
}

started=""
start_copy() { # nick, role (host or guest); the process id goes to $started
    (cd "$work" && exec "$tavlo" >"$work/$2.log" 2>&1) &
    local pid=$!
    pids+=("$pid")
    started=$pid
    within 30 visible_any "$pid" || fail "$2: no splash appeared"
    local splash
    splash=$(xdo search --all --onlyvisible --pid "$pid" '' | head -n1)
    click_at "$splash" 150 100
    within 30 has_window "$pid" '^Tavlo$' || fail "$2: no welcome window after clicking the splash"
    local w
    w=$(window_of "$pid" '^Tavlo$')
    # Welcome window in pixels: Host (48,40), Guest (120,40), Nick field
    # (108,89), Host field (108,121), Connect/Listen (215,28).
    if [ "$2" = host ]; then
        click_at "$w" 48 40
    else
        click_at "$w" 120 40
        type_into "$w" 108 121 127.0.0.1
    fi
    type_into "$w" 108 89 "$1"
    click_at "$w" 215 28
}

step "host starts"
start_copy Hank host
hpid=$started
within 30 has_window "$hpid" '^Hosting game$' || fail "host: no 'Hosting game' window"
within 5 sh -c "ss -Htln 'sport = :2948' | grep -q ." || fail "host: not listening on 2948"

step "guest joins 127.0.0.1"
start_copy Gus guest
gpid=$started
within 30 has_window "$hpid" '^Tavlo - Hank' || fail "host: no main window 'Tavlo - Hank'"
within 30 has_window "$gpid" '^Tavlo - Gus' || fail "guest: no main window 'Tavlo - Gus'"
hw=$(window_of "$hpid" '^Tavlo - Hank')
gw=$(window_of "$gpid" '^Tavlo - Gus')
# Both open in the middle of the screen, one over the other: set them apart,
# clear of the tool windows, as a person would before playing.
xdo windowmove --sync "$hw" 0 0 windowraise "$hw"
xdo windowmove --sync "$gw" 1400 0 windowraise "$gw"
# Each copy sends its pixels over its connection to the X server: shared
# memory would make every repaint of a square just shown wait for the server.
for pid in "$hpid" "$gpid"; do
    ! grep -q 'memfd:xorg\|SYSV' "/proc/$pid/maps" || fail "copy $pid shares memory with the X server"
done

# The board's top left in the main window, below the menu bar: found from
# the window's height, since the client area is 448 x 539 pixels.
eval "$(xdo getwindowgeometry --shell "$gw")"
top=$((HEIGHT - 539))
square() { # index -> "x y" of its centre
    echo "$(( ($1 % 8) * 56 + 28 )) $(( top + ($1 / 8) * 56 + 28 ))"
}
crop() { echo "50x50+$(( ($1 % 8) * 56 + 3 ))+$(( top + ($1 / 8) * 56 + 3 ))"; }
log_area="440x60+2+$((top + 450))"

step "host drags the e-pawn from square 52 to 36"
# The guest's board as it stands, once two shots agree (a window that has
# just been moved may still be repainting).
settled() {
    shot "$gw" guest-before
    shot "$gw" guest-check
    [ "$(differ guest-before 448x558+0+0 guest-check 448x558+0+0)" -eq 0 ] &&
        [ "$(differ guest-before "$(crop 52)" guest-before "$(crop 36)")" -gt 50 ]
}
within 30 settled || fail "the guest's board does not show the starting position"
read -r fx fy <<<"$(square 52)"
read -r tx ty <<<"$(square 36)"
xdo mousemove --window "$hw" "$fx" "$fy" mousedown 1
for i in 1 2 3 4 5 6; do
    xdo mousemove --window "$hw" "$fx" $((fy - i * (fy - ty) / 6))
done
xdo mouseup 1
moved() {
    shot "$gw" guest-after
    [ "$(differ guest-after "$(crop 36)" guest-before "$(crop 52)")" -lt 20 ] &&
        [ "$(differ guest-after "$(crop 52)" guest-before "$(crop 36)")" -lt 20 ]
}
within 30 moved || fail "the pawn moved on the host does not show moved on the guest's board"

step "host types a chat line"
xdo windowfocus --sync "$hw"
xdo type --delay 20 "hello from Hank"
xdo key Return
chatted() {
    shot "$gw" guest-chat
    # A line of text has appeared in the guest's log, which was empty.
    [ "$(differ guest-chat "$log_area" guest-before "$log_area")" -gt 50 ]
}
within 30 chatted || fail "the chat line typed on the host does not show in the guest's log"

# quit_from_menu WHO PID WINDOW: Game > Quit, as a player picks it; the
# process must be gone at once.
count_windows() { xdo search --all --onlyvisible --pid "$1" '' 2>/dev/null | wc -l; }
quit_from_menu() {
    local who=$1 pid=$2 window=$3 before
    before=$(count_windows "$pid")
    menu_open() { [ "$(count_windows "$pid")" -gt "$before" ]; }
    xdo windowfocus --sync "$window" key alt+g
    within 30 menu_open || fail "$who: the Game menu did not open"
    xdo key q
    within 10 gone "$pid" || fail "$who: still running after Game > Quit"
}

step "host quits with Game > Quit"
quit_from_menu host "$hpid" "$hw"

step "guest is offered the save and answers Yes"
within 30 has_window "$gpid" '^Tavlo$' || fail "guest: no 'Tavlo' box after the host left"
box=$(window_of "$gpid" '^Tavlo$')
xdo windowfocus --sync "$box" key Return
within 30 has_window "$gpid" '^Save Game as$' || fail "guest: no 'Save Game as' dialog"
dialog=$(window_of "$gpid" '^Save Game as$')
xdo windowfocus --sync "$dialog" type --delay 20 "$work/left.tvl"
xdo key Return
within 10 gone "$gpid" || fail "guest: still running after saving"
[ -f "$work/left.tvl" ] || fail "no saved game was written"
# The whole file: the opening with the white e-pawn on E4 (the square it
# left keeps the white letter), then the line end.
printf '%s' fhgjighf eeeeeeee dndndndn ndndndnd dndnondn ndndndnd oooonooo prqtsqrp $'\r\n' > "$work/expected-game"
cmp -s "$work/expected-game" "$work/left.tvl" ||
    fail "the saved game is not the board as it stood: $(od -c "$work/left.tvl" | head -n 6)"

step "a second game: the guest quits, the host declines the save and ends at once"
start_copy Hank host
hpid=$started
within 30 has_window "$hpid" '^Hosting game$' || fail "host: no 'Hosting game' window"
start_copy Gus guest
gpid=$started
within 30 has_window "$hpid" '^Tavlo - Hank' || fail "host: no main window 'Tavlo - Hank'"
within 30 has_window "$gpid" '^Tavlo - Gus' || fail "guest: no main window 'Tavlo - Gus'"
gw=$(window_of "$gpid" '^Tavlo - Gus')
quit_from_menu guest "$gpid" "$gw"
within 30 has_window "$hpid" '^Tavlo$' || fail "host: no 'Tavlo' box after the guest left"
box=$(window_of "$hpid" '^Tavlo$')
xdo windowfocus --sync "$box" key Escape # No
within 5 gone "$hpid" || fail "host: still running 5 s after declining the save"
ls "$work"/*.tvl 2>/dev/null | grep -v '/left.tvl$' && fail "declining the save wrote a file"

step "a host waiting for its guest ends at once on Cancel"
start_copy Hank host
cpid=$started
within 30 has_window "$cpid" '^Hosting game$' || fail "host: no 'Hosting game' window"
control=$(window_of "$cpid" '^Hosting game$')
xdo windowfocus --sync "$control" key Escape
within 5 gone "$cpid" || fail "host: still running 5 s after Cancel"
echo "PASS: two processes played, chatted and saved the game whole; each ended when its peer left, and Cancel ended a waiting host"
