# Scripted sessions for the checks in .ci/run. Keys are single bytes, names whole lines.

# c for every draw of a match, and one more for its end message.
partita_completa() {
    printf '3'
    printf 'c%.0s' $(seq 91)
}

# Add three players, list them, remove one, play two full matches, leave.
sessione_completa() {
    printf '1''3\r''Anna\n''2\r''Bruno\n''1\r''Carla\n''3\r'
    printf 'v.'
    printf '2''Bruno\n''.'
    partita_completa
    partita_completa
    printf 'e'
}

# $1 players of one card each, then $2 full matches.
sessione_lunga() {
    printf '1''%d\r' "$1"
    for i in $(seq "$1"); do printf 'G%d\n''1\r' "$i"; done
    for _ in $(seq "$2"); do partita_completa; done
    printf 'e'
}
