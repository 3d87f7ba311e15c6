#!/usr/bin/env bash
# The Windows build $1 in wine's own window console (the one a Start-menu entry opens), on a
# virtual X display, looked at as a person sees it: the screen is cleared, with nothing of the
# clear's escape sequences printed on it, Alt or a Windows key with a command's key does nothing,
# e ends the game, and Ctrl-Break ends it with Windows' status for Ctrl-C.
set -euo pipefail
exe=$(realpath "$1")
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEPREFIX="$(dirname "$exe")/wine"
source "$(dirname "$0")/casa_wine.sh"
casaPerWine
cartella=$(mktemp -d)
# A display no other X server holds, which Xvfb names once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$cartella/schermo" >"$cartella/xvfb.log" 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$cartella"' EXIT
for _ in $(seq 300); do [ -s "$cartella/schermo" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$cartella/schermo")

"$wine64" wineboot -i >/dev/null 2>&1 || true
"$wine64" start /unix "$exe"

# The brightest pixel of a rectangle of the screen (left, top, width, height): 0 where nothing
# is drawn there.
luce() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$2" -width "$3" -height "$4" |
        ppmtopgm | pamsumm -max -brief
}

# Waits up to `decimi` tenths of a second for the rectangle to be lit (`-gt`) or dark (`-eq`);
# whether it is.
attendiRettangolo() {
    local confronto=$1 decimi=$2
    shift 2
    for _ in $(seq "$decimi"); do
        [ "$(luce "$@")" "$confronto" 0 ] && return 0
        sleep 0.1
    done
    [ "$(luce "$@")" "$confronto" 0 ]
}
attendiLuce() { attendiRettangolo -gt "$@"; }
attendiBuio() { attendiRettangolo -eq "$@"; }

# The screen as a person sees it, kept for whoever reads the failure.
fotografa() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"${TMPDIR:-/tmp}/finestra_wine.png"
}

# The window sits at the screen's corner, its rows 16 pixels high from y 24, its columns 8
# pixels wide. The menu's first row is empty and its second holds the title from the 17th
# column on; printed as text, ESC [ H ESC [ 2 J ESC [ 3 J would take the first row's first
# twelve columns.
if ! attendiLuce 1200 128 40 200 16; then
    echo "the game's menu never showed in wine's window console" >&2
    exit 1
fi
# What the first screen drew is all there before the check: its last row, "scelta :", shows.
attendiLuce 300 64 280 80 16 || true
if [ "$(luce 0 24 120 16)" -ne 0 ]; then
    fotografa
    echo "the clear's sequences are printed on wine's window console: ${TMPDIR:-/tmp}/finestra_wine.png" >&2
    exit 1
fi
echo "wine's window console: the screen is cleared, with no sequence printed on it"

# Typed as a keyboard types, into the window that has the focus.
finestra=$(xdotool search --sync --name 'tombola' | head -1)
xdotool windowfocus "$finestra" 2>/dev/null || true

# Alt with a command's key is no command, whichever key is let go first: wine hands the key's
# character over with Alt's release. Then 3 warns that two players are needed, below the menu's
# last row: the game is still at the menu and took the keys in order (had Alt+1 opened the
# players' entry, the 3 would be typed there; had Alt+E ended it, nothing would come).
for tasto in e 1 c; do
    xdotool keydown Alt_L keydown "$tasto" keyup Alt_L keyup "$tasto"
    xdotool keydown Alt_L keydown "$tasto" keyup "$tasto" keyup Alt_L
done
xdotool key 3
if ! attendiLuce 600 64 312 200 16; then
    fotografa
    echo "after Alt+E, Alt+1 and Alt+C the menu's 3 gave no warning: ${TMPDIR:-/tmp}/finestra_wine.png" >&2
    exit 1
fi
echo "wine's window console: Alt+E, Alt+1 and Alt+C, let go either way, do nothing at the menu"

# Any key leaves the warning. A Windows key sets no state of its own on the key pressed with it
# (Super+E would end the game as E does): the game tells it held by its own press and release.
xdotool key x
if ! attendiBuio 600 64 312 200 16; then
    fotografa
    echo "x did not leave the warning: ${TMPDIR:-/tmp}/finestra_wine.png" >&2
    exit 1
fi
for tasto in e 1 c; do
    xdotool keydown Super_L keydown "$tasto" keyup Super_L keyup "$tasto"
    xdotool keydown Super_L keydown "$tasto" keyup "$tasto" keyup Super_L
done
xdotool key 3
if ! attendiLuce 600 64 312 200 16; then
    fotografa
    echo "after Super+E, Super+1 and Super+C the menu's 3 gave no warning: ${TMPDIR:-/tmp}/finestra_wine.png" >&2
    exit 1
fi
echo "wine's window console: Super+E, Super+1 and Super+C, let go either way, do nothing at the menu"

# Then e ends the game, and every process of the prefix, the game's console with it, ends.
xdotool key x
xdotool key e
if ! timeout 60 wineserver -w; then
    echo "e did not end the game in wine's window console" >&2
    exit 1
fi
echo "wine's window console: e ends the game"

# Ctrl-Break, which this console hands over as a key, at the menu and at a number: the game ends
# with STATUS_CONTROL_C_EXIT, of which wine's status keeps the low byte.
for prima in "" 1; do
    "$wine64" start /wait /unix "$exe" &
    gioco=$!
    if ! attendiLuce 1200 128 40 200 16; then
        echo "the game's menu never showed in wine's window console" >&2
        exit 1
    fi
    attendiLuce 300 64 280 80 16 || true
    finestra=$(xdotool search --sync --name 'tombola' | head -1)
    xdotool windowfocus "$finestra" 2>/dev/null || true
    if [ -n "$prima" ]; then
        xdotool key "$prima"
        # The number's question has no row where the menu's "scelta :" was.
        attendiBuio 600 64 280 80 16 || true
    fi
    xdotool key ctrl+Break
    if ! timeout 60 tail --pid="$gioco" -f /dev/null; then
        fotografa
        wineserver -k
    fi
    stato=0
    wait "$gioco" || stato=$?
    if [ "$stato" -ne $((0xC000013A & 0xFF)) ]; then
        fotografa
        echo "Ctrl-Break${prima:+ after $prima} left the game with status $stato: ${TMPDIR:-/tmp}/finestra_wine.png" >&2
        exit 1
    fi
    timeout 60 wineserver -w
done
echo "wine's window console: Ctrl-Break ends the game with Windows' status for Ctrl-C"
