#!/usr/bin/env bash
# The Windows build $1 in wine's own window console (the one a Start-menu entry opens), on a
# virtual X display, looked at as a person sees it: the screen is cleared, with nothing of the
# clear's escape sequences printed on it, Alt with a command's key does nothing, and e ends the
# game.
set -euo pipefail
exe=$(realpath "$1")
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEPREFIX="$(dirname "$exe")/wine"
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

# Waits up to `decimi` tenths of a second for something to be drawn in the rectangle; whether it is.
attendiLuce() {
    local decimi=$1
    shift
    for _ in $(seq "$decimi"); do
        [ "$(luce "$@")" -gt 0 ] && return 0
        sleep 0.1
    done
    [ "$(luce "$@")" -gt 0 ]
}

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

# Any key leaves the warning; then e ends the game, and every process of the prefix, the game's
# console with it, ends.
xdotool key x
xdotool key e
if ! timeout 60 wineserver -w; then
    echo "e did not end the game in wine's window console" >&2
    exit 1
fi
echo "wine's window console: e ends the game"
