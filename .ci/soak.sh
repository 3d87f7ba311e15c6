#!/usr/bin/env bash
# 200 players through 50 full matches must end properly, and the peak of the heap must not grow
# with the number of matches: compared with the same session of 5 matches. The heap as valgrind's
# massif counts it, which is the same from run to run; the resident set is not, a few hundred KiB
# of shared pages coming and going with the page cache.
set -euo pipefail
source "$(dirname "$0")/sessioni.sh"
tombola=${1:?path to tombola}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

picco() { # matches -> peak heap in KiB
    sessione_lunga 200 "$1" > "$dir/ingresso"
    valgrind -q --tool=massif --massif-out-file="$dir/massif" "$tombola" < "$dir/ingresso" > "$dir/uscita"
    local finite
    finite=$(grep -a -o 'Partita terminata' "$dir/uscita" | wc -l)
    if [ "$finite" -ne "$1" ]; then
        echo "soak: $finite of $1 matches ended" >&2
        exit 1
    fi
    tail -c 12 "$dir/uscita" | grep -q 'scelta : $' || { echo "soak: did not end at the menu" >&2; exit 1; }
    local byte
    byte=$(grep -o '^mem_heap_B=[0-9]*' "$dir/massif" | cut -d= -f2 | sort -n | tail -n 1)
    echo $(((byte + 1023) / 1024))
}

corto=$(picco 5)
lungo=$(picco 50)
echo "soak: peak heap $corto KiB with 5 matches, $lungo KiB with 50"
if [ $((lungo * 10)) -gt $((corto * 11)) ]; then
    echo "soak: the heap grew by more than 10 %" >&2
    exit 1
fi
