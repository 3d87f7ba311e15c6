#!/usr/bin/env bash
# The manual page without warnings; cmake --install into a scratch prefix; the Debian package
# built with Debian's layout and hardening, checked by lintian, its menu entry and AppStream
# metadata validated, installed, run from /usr/games, and removed.
set -euo pipefail
build=${1:?build directory}
pacchetto_build=build-pacchetto

avvisi=""
for pagina in "$build/tombola.6" "$build/it/tombola.6"; do
    avvisi+=$(groff -man -Tutf8 -ww "$pagina" 2>&1 >/dev/null)
    avvisi+=$(man --warnings -l "$pagina" 2>&1 >/dev/null)
    # Both pages have the same sections, each in its own language.
    [ "$(grep -c '^\.SH' "$pagina")" -eq "$(grep -c '^\.SH' "$build/tombola.6")" ]
done
if [ -n "$avvisi" ]; then
    echo "manual page warnings:" >&2
    echo "$avvisi" >&2
    exit 1
fi
for sezione in OPTIONS '"EXIT STATUS"' BUGS '"SEE ALSO"'; do
    grep -q "^\.SH $sezione\$" "$build/tombola.6"
done
for sezione in OPZIONI '"STATO DI USCITA"' BUG '"VEDERE ANCHE"'; do
    grep -q "^\.SH $sezione\$" "$build/it/tombola.6"
done
for avviso in 'troppe schede per la memoria!!' 'memoria insufficiente!!'; do
    grep -q "$avviso" "$build/tombola.6"
    grep -q "$avviso" "$build/it/tombola.6"
done
echo "manual pages, English and Italian: no warnings, every section"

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

cmake -S . -B "$pacchetto_build" -DCMAKE_BUILD_TYPE=Release -DTOMBOLA_DEBIAN=ON \
    -DBUILD_TESTING=OFF -DTOMBOLA_WERROR=ON
cmake --build "$pacchetto_build" -j2
(cd "$pacchetto_build" && rm -f tombola_*.deb && cpack -G DEB)
pacchetto=$(ls "$pacchetto_build"/tombola_*.deb)
dpkg-deb -f "$pacchetto" Package Version Section Maintainer Depends
# The system's C++ library, so that its security updates reach the game. Each listing is read
# whole before it is searched: grep -q leaving a pipe early would break it under pipefail.
dipendenze=$(dpkg-deb -f "$pacchetto" Depends)
[[ $dipendenze == *libstdc++6* ]]
contenuto=$(dpkg-deb -c "$pacchetto")
grep -q ' \./usr/share/doc/tombola/README\.md$' <<< "$contenuto"
grep -q ' \./usr/share/man/it/man6/tombola\.6\.gz$' <<< "$contenuto"

# Hardening, read off the packaged binary: PIE, full RELRO with immediate binding, the stack
# protector; _FORTIFY_SOURCE from the compile commands (see README on lintian's note about it).
estratto=$(mktemp -d)
dpkg-deb -x "$pacchetto" "$estratto"
gioco="$estratto/usr/games/tombola"
readelf -h "$gioco" | grep 'DYN (Position-Independent Executable' > /dev/null
readelf -l "$gioco" | grep GNU_RELRO > /dev/null
readelf -d "$gioco" | grep 'FLAGS.*BIND_NOW' > /dev/null
readelf -d "$gioco" | grep 'NEEDED.*libstdc++' > /dev/null
nm -D "$gioco" | grep __stack_chk_fail > /dev/null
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
DEBIAN_FRONTEND=noninteractive apt-get remove -y tombola
test ! -e /usr/games/tombola
echo "removed tombola"
