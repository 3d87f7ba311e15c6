#!/usr/bin/env bash
# Times a whole 90-draw match of a Windows tombola.exe in wine's own window console, on a virtual
# X display: from the keys of the match, typed at once, to the end of the game, which an e after
# them asks for. The match ends at its Tombola, before its 90th draw or at it; the c keys left
# over go to the end message and then to the menu, where they do nothing.
#   bash bench/partita_wine_finestra.sh build-windows-x86_64/tombola.exe [runs]
set -euo pipefail
exe=$(realpath "$1")
runs=${2:-3}
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEPREFIX="$(dirname "$exe")/wine"
numero=$(mktemp)
# A display no other X server holds, which Xvfb names once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numero" >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$numero"' EXIT
for _ in $(seq 300); do [ -s "$numero" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$numero")

"$wine64" wineboot -i >/dev/null 2>&1 || true
for run in $(seq "$runs"); do
    "$wine64" start /unix "$exe"
    finestra=$(xdotool search --sync --name 'tombola' | head -1)
    xdotool windowfocus "$finestra" 2>/dev/null || true
    sleep 2 # the menu, drawn: nothing here can read the window back
    xdotool type --delay 100 '12'
    xdotool key Return; sleep 0.5
    xdotool type --delay 50 'Anna Bruno'
    xdotool key Return; sleep 0.5
    xdotool type '1'; xdotool key Return; sleep 0.5
    xdotool type '1'; xdotool key Return; sleep 1
    inizio=$(date +%s.%N)
    xdotool type --delay 1 "3$(printf 'c%.0s' $(seq 91))e"
    wineserver -w
    fine=$(date +%s.%N)
    echo "run $run: $(echo "$fine - $inizio" | bc) s"
done
