#!/usr/bin/env bash
# 200 players through 50 full matches must end properly, and peak memory must not grow with the
# number of matches: compared with the same session of 5 matches.
set -euo pipefail
source "$(dirname "$0")/sessioni.sh"
tombola=${1:?path to tombola}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

picco() { # matches -> peak resident set in KiB
    sessione_lunga 200 "$1" > "$dir/ingresso"
    /usr/bin/time -f '%M' -o "$dir/picco" "$tombola" < "$dir/ingresso" > "$dir/uscita"
    local finite
    finite=$(grep -a -o 'Partita terminata' "$dir/uscita" | wc -l)
    if [ "$finite" -ne "$1" ]; then
        echo "soak: $finite of $1 matches ended" >&2
        exit 1
    fi
    tail -c 12 "$dir/uscita" | grep -q 'scelta : $' || { echo "soak: did not end at the menu" >&2; exit 1; }
    cat "$dir/picco"
}

corto=$(picco 5)
lungo=$(picco 50)
echo "soak: peak memory $corto KiB with 5 matches, $lungo KiB with 50"
if [ $((lungo * 10)) -gt $((corto * 11)) ]; then
    echo "soak: memory grew by more than 10 %" >&2
    exit 1
fi
