#!/usr/bin/env bash
# The installed room's server, started with no site given, on loopback at a free port: the host's
# page and the phone's page are the installed site's files, a host's WebSocket is given a room of
# its own, and a phone's WebSocket with its code the room's state. Everything here talks to 127.0.0.1 only.
set -euo pipefail
sala=${1:-/usr/games/tombola-sala}
sito=${2:-/usr/share/tombola/sito}
export LC_ALL=C

cartella=$(mktemp -d)
pid=
fine() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$cartella"
}
trap fine EXIT

# Waits, at most $3 seconds, for a line matching $2 in the file $1.
aspettaRiga() {
    local limite=$((SECONDS + $3))
    until grep -q -- "$2" "$1"; do
        if [ "$SECONDS" -ge "$limite" ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "no line matching '$2' in $1:" >&2
            cat "$1" >&2
            return 1
        fi
        sleep 0.1
    done
}

: > "$cartella/uscita"
"$sala" --indirizzo 127.0.0.1 --porta 0 > "$cartella/uscita" 2> "$cartella/errori" &
pid=$!
aspettaRiga "$cartella/uscita" 'su questa macchina http://127\.0\.0\.1:[0-9]*/$' 30
porta=$(sed -n 's|.*su questa macchina http://127\.0\.0\.1:\([0-9]*\)/$|\1|p' "$cartella/uscita")
echo "tombola-sala from the package listens at 127.0.0.1:$porta"

for pagina in index.html telefono.html; do
    curl --silent --show-error --fail --max-time 30 -o "$cartella/$pagina" \
        "http://127.0.0.1:$porta/$pagina"
    cmp "$cartella/$pagina" "$sito/$pagina"
done
curl --silent --show-error --fail --max-time 30 -o "$cartella/radice" "http://127.0.0.1:$porta/"
cmp "$cartella/radice" "$sito/index.html"
echo "index.html (at / too) and telefono.html: the installed site's files"

# A WebSocket upgraded on descriptor $1 at the path $2, with the key whose answer RFC 6455
# gives; its first message, an unmasked text frame short enough for a one-byte length, in
# $messaggio.
apriWebSocket() {
    local fd=$1 percorso=$2 stato riga accettata= testa lunghezza
    printf '%s\r\n' "GET $percorso HTTP/1.1" "Host: 127.0.0.1:$porta" "Upgrade: websocket" \
        "Connection: Upgrade" "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==" \
        "Sec-WebSocket-Version: 13" "" >&"$fd"
    IFS= read -r -t 30 stato <&"$fd"
    [[ $stato == "HTTP/1.1 101 "* ]] || { echo "upgrade at $percorso answered: $stato" >&2; return 1; }
    while IFS= read -r -t 30 riga <&"$fd" && [ "$riga" != $'\r' ]; do
        if [[ ${riga,,} == sec-websocket-accept:* ]]; then
            accettata=${riga#*: }
            accettata=${accettata%$'\r'}
        fi
    done
    [ "$accettata" = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=" ] || { echo "Sec-WebSocket-Accept: $accettata" >&2; return 1; }
    IFS= read -r -d '' -N 2 -t 30 testa <&"$fd"
    [ "${testa:0:1}" = $'\x81' ] || { echo "first frame at $percorso is not a whole text frame" >&2; return 1; }
    lunghezza=$(printf '%d' "'${testa:1:1}")
    [ "$lunghezza" -lt 126 ]
    IFS= read -r -d '' -N "$lunghezza" -t 30 messaggio <&"$fd"
}

# The host's page, on loopback, has a room made and is told its code; a phone with that code is
# given the room's state.
exec 3<> "/dev/tcp/127.0.0.1/$porta"
apriWebSocket 3 "/sala?ruolo=ospite"
[[ $messaggio == '{"tipo":"stanza","codice":"'* ]] || { echo "the host was told: $messaggio" >&2; exit 1; }
codice=$(sed -n 's/.*"codice":"\([0-9a-f]*\)".*/\1/p' <<< "$messaggio")
[ "${#codice}" -eq 32 ]
exec 4<> "/dev/tcp/127.0.0.1/$porta"
apriWebSocket 4 "/sala?stanza=$codice"
exec 4<&- 3<&-
[[ $messaggio == '{"tipo":"stato",'*'}' ]] || { echo "the phone's first message: $messaggio" >&2; exit 1; }
echo "the host's WebSocket: 101, the accept key, a room's code; a phone's with it: the room's state ($messaggio)"

kill -TERM "$pid"
stato=0
wait "$pid" || stato=$?
pid=
[ "$stato" -eq 0 ] || { echo "tombola-sala ended with status $stato after SIGTERM" >&2; exit 1; }
grep -q ' connesso$' "$cartella/errori"
echo "tombola-sala ended with status 0 on SIGTERM, a line on standard error per connection"
