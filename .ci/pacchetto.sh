#!/usr/bin/env bash
# The manual pages without warnings; cmake --install into a scratch prefix; the Debian package
# built with Debian's layout and hardening, the room's server and its site in it, checked by
# lintian, its menu entry and AppStream metadata validated, installed, the game and the room's
# server run from /usr/games, and removed.
set -euo pipefail
build=${1:?build directory}
pacchetto_build=build-pacchetto

# A manual page and its Italian translation: no warnings from groff or man, a NAME line that
# lexgrog parses, the same sections in both, each with the ones named.
paginaEItaliana() {
    local inglese=$1 italiana=$2 sezioni=$3 sezioniItaliane=$4 avvisi="" pagina sezione
    for pagina in "$inglese" "$italiana"; do
        avvisi+=$(groff -man -Tutf8 -ww "$pagina" 2>&1 >/dev/null)
        avvisi+=$(man --warnings -l "$pagina" 2>&1 >/dev/null)
        lexgrog "$pagina" > /dev/null
        [ "$(grep -c '^\.SH' "$pagina")" -eq "$(grep -c '^\.SH' "$inglese")" ]
    done
    if [ -n "$avvisi" ]; then
        echo "manual page warnings:" >&2
        echo "$avvisi" >&2
        return 1
    fi
    for sezione in $sezioni; do
        grep -q "^\.SH ${sezione//_/ }\$" "$inglese"
    done
    for sezione in $sezioniItaliane; do
        grep -q "^\.SH ${sezione//_/ }\$" "$italiana"
    done
}

paginaEItaliana "$build/tombola.6" "$build/it/tombola.6" 'OPTIONS "EXIT_STATUS" BUGS "SEE_ALSO"' \
    'OPZIONI "STATO_DI_USCITA" BUG "VEDERE_ANCHE"'
for avviso in 'troppe schede per la memoria!!' 'memoria insufficiente!!'; do
    grep -q "$avviso" "$build/tombola.6"
    grep -q "$avviso" "$build/it/tombola.6"
done
echo "the game's manual pages, English and Italian: no warnings, every section"

desktop-file-validate desktop/tombola.desktop
echo "desktop-file-validate: no complaints"
appstreamcli validate --no-net desktop/org.example.tombola.metainfo.xml

prefisso=$(mktemp -d)
trap 'rm -rf "$prefisso"' EXIT
cmake --install "$build" --prefix "$prefisso"
test -x "$prefisso/bin/tombola"
test -f "$prefisso/share/man/man6/tombola.6.gz"
test -f "$prefisso/share/man/it/man6/tombola.6.gz"
test -f "$prefisso/share/applications/tombola.desktop"
test -f "$prefisso/share/icons/hicolor/scalable/apps/tombola.svg"
test -f "$prefisso/share/metainfo/org.example.tombola.metainfo.xml"

# What building the package needs, as its source's description lists it.
dpkg-checkbuilddeps pacchetto/control
echo "build dependencies (pacchetto/control): all installed"
cmake -S . -B "$pacchetto_build" -DCMAKE_BUILD_TYPE=Release -DTOMBOLA_DEBIAN=ON \
    -DBUILD_TESTING=OFF -DTOMBOLA_WERROR=ON
cmake --build "$pacchetto_build" -j2
(cd "$pacchetto_build" && rm -f tombola_*.deb && cpack -G DEB)
pacchetto=$(ls "$pacchetto_build"/tombola_*.deb)
dpkg-deb -f "$pacchetto" Package Version Section Maintainer Depends
for campo in Section Maintainer; do
    [ "$(dpkg-deb -f "$pacchetto" "$campo")" = "$(sed -n "s/^$campo: //p" pacchetto/control)" ]
done

# The room's server's pages, and every option its usage names described in both.
paginaEItaliana "$pacchetto_build/tombola-sala.6" "$pacchetto_build/it/tombola-sala.6" \
    'OPTIONS "EXIT_STATUS" FILES BUGS "SEE_ALSO"' 'OPZIONI "STATO_DI_USCITA" FILE BUG "VEDERE_ANCHE"'
uso=$("$pacchetto_build/tombola-sala" --help 2>&1 >/dev/null) && exit 1 || [ $? -eq 2 ]
opzioni=$(grep -o -- '--[a-z-]*' <<< "$uso" | sort -u)
[ -n "$opzioni" ]
for opzione in $opzioni; do
    for pagina in "$pacchetto_build/tombola-sala.6" "$pacchetto_build/it/tombola-sala.6"; do
        grep -qF -- ".BI ${opzione//-/\\-} " "$pagina" ||
            { echo "$pagina does not describe $opzione" >&2; exit 1; }
    done
done
# The site it serves by default, as the build set it, is the one the package installs.
resa=$(MANWIDTH=200 man -l "$pacchetto_build/tombola-sala.6")
grep -q 'The default is /usr/share/tombola/sito\.' <<< "$resa"
echo "tombola-sala's manual pages, English and Italian: no warnings, every section, every option:" $opzioni
# The system's C++ library, so that its security updates reach the game. Each listing is read
# whole before it is searched: grep -q leaving a pipe early would break it under pipefail.
dipendenze=$(dpkg-deb -f "$pacchetto" Depends)
[[ $dipendenze == *libstdc++6* ]]
contenuto=$(dpkg-deb -c "$pacchetto")
for file in usr/share/doc/tombola/README.md usr/share/man/it/man6/tombola.6.gz \
    usr/games/tombola-sala usr/share/man/man6/tombola-sala.6.gz \
    usr/share/man/it/man6/tombola-sala.6.gz usr/share/tombola/sito/index.html \
    usr/share/tombola/sito/telefono.html usr/share/tombola/sito/gioco.wasm \
    usr/share/tombola/sito/xterm/xterm.js; do
    grep -q " \./${file//./\\.}\$" <<< "$contenuto" || { echo "not in the package: $file" >&2; exit 1; }
done
# It starts nothing by itself: no maintainer scripts, no service.
controllo=$(dpkg-deb --ctrl-tarfile "$pacchetto" | tar -t)
[ "$(grep -vx '\./' <<< "$controllo" | sort | tr '\n' ' ')" = "./control ./md5sums " ] ||
    { echo "the package's control files:" $controllo >&2; exit 1; }
if grep -E ' \./(etc|lib|usr/lib)/(systemd|init\.d|init)/' <<< "$contenuto"; then
    echo "the package holds a service" >&2
    exit 1
fi
echo "the package: the game, the room's server, its site and pages; no maintainer scripts, no service"

# Hardening, read off the packaged binary: PIE, full RELRO with immediate binding, the stack
# protector; _FORTIFY_SOURCE from the compile commands (see README on lintian's note about it).
estratto=$(mktemp -d)
dpkg-deb -x "$pacchetto" "$estratto"
for gioco in "$estratto/usr/games/tombola" "$estratto/usr/games/tombola-sala"; do
    readelf -h "$gioco" | grep 'DYN (Position-Independent Executable' > /dev/null
    readelf -l "$gioco" | grep GNU_RELRO > /dev/null
    readelf -d "$gioco" | grep 'FLAGS.*BIND_NOW' > /dev/null
    readelf -d "$gioco" | grep 'NEEDED.*libstdc++' > /dev/null
    nm -D "$gioco" | grep __stack_chk_fail > /dev/null
done
grep -q -- '-D_FORTIFY_SOURCE=2' "$pacchetto_build/compile_commands.json"
rm -rf "$estratto"
echo "hardening: PIE, RELRO, BIND_NOW, stack protector, _FORTIFY_SOURCE=2"

# No error and no warning; of the notes, only the one the README explains.
lintian --display-info --fail-on error,warning "$pacchetto" | tee "$pacchetto_build/lintian.txt"
if grep -v 'hardening-no-fortify-functions' "$pacchetto_build/lintian.txt" | grep '^[A-Z]:'; then
    echo "lintian: tags beyond the one the README explains" >&2
    exit 1
fi
echo "lintian: clean"

DEBIAN_FRONTEND=noninteractive apt-get install -y "$(realpath "$pacchetto")"
test -x /usr/games/tombola
test ! -e /usr/bin/tombola
printf 'e' | /usr/games/tombola > /dev/null
echo "installed tombola: started from /usr/games, exit status 0"
man -w tombola
MANPAGER=cat MANWIDTH=80 LANG=C man tombola | grep 'the Italian 90-number game' > /dev/null
MANPAGER=cat MANWIDTH=80 man -L it tombola | grep 'la tombola dei 90 numeri' > /dev/null
test -f /usr/share/doc/tombola/README.md
echo "man tombola: the English page, and the Italian one under -L it; the README in its place"
bash .ci/sala_installata.sh /usr/games/tombola-sala /usr/share/tombola/sito
MANPAGER=cat MANWIDTH=80 LANG=C man tombola-sala | tr -s ' ' | grep "the room's server of tombola" > /dev/null
MANPAGER=cat MANWIDTH=80 man -L it tombola-sala | tr -s ' ' | grep 'il server della sala della tombola' > /dev/null
echo "man tombola-sala: the English page, and the Italian one under -L it"
DEBIAN_FRONTEND=noninteractive apt-get remove -y tombola
test ! -e /usr/games/tombola
test ! -e /usr/games/tombola-sala
test ! -e /usr/share/tombola
echo "removed tombola"
