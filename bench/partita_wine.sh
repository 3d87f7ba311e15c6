#!/usr/bin/env bash
# Times a whole 90-draw match of a Windows tombola.exe at wine's console in tmux, as a player sees
# it: from the keys of the match, typed at once, to the main menu it comes back to. The match
# ends at its Tombola, before its 90th draw or at it; the c keys left over go to the end message
# and then to the menu, where they do nothing.
#   bash bench/partita_wine.sh build-windows-x86_64/tombola.exe [runs]
set -euo pipefail
exe=$(realpath "$1")
runs=${2:-3}
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
presa="tombola-misura-$$"
trap 'tmux -L "$presa" kill-server 2>/dev/null || true' EXIT

attendi() { # a row of the screen that holds $1
    until tmux -L "$presa" capture-pane -p | grep -F -- "$1" >/dev/null; do sleep 0.02; done
}

"$wine64" wineboot -i >/dev/null 2>&1 || true
for run in $(seq "$runs"); do
    tmux -L "$presa" new-session -d -x 100 -y 40 "$wine64 '$exe'; sleep 600"
    attendi 'scelta :'
    tmux -L "$presa" send-keys 1; attendi 'inserire ? :'
    tmux -L "$presa" send-keys 2 Enter; attendi 'Nome :'
    tmux -L "$presa" send-keys 'Anna Bruno' Enter; attendi 'schede ? :'
    tmux -L "$presa" send-keys 1 Enter; sleep 0.3
    tmux -L "$presa" send-keys 1 Enter; attendi 'scelta :'
    inizio=$(date +%s.%N)
    tmux -L "$presa" send-keys 3 "$(printf 'c%.0s' $(seq 91))"
    attendi 'Numero estratto :'
    attendi 'scelta :'
    fine=$(date +%s.%N)
    echo "run $run: $(echo "$fine - $inizio" | bc) s"
    tmux -L "$presa" kill-server
    sleep 1
done
