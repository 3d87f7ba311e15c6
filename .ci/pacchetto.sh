#!/usr/bin/env bash
# The manual page without warnings, cmake --install into a scratch prefix, and the Debian package
# built, installed, run through a session, and removed.
set -euo pipefail
build=${1:?build directory}

avvisi=$(groff -man -Tutf8 -ww "$build/tombola.6" 2>&1 >/dev/null)
avvisi+=$(man --warnings -l "$build/tombola.6" 2>&1 >/dev/null)
if [ -n "$avvisi" ]; then
    echo "manual page warnings:" >&2
    echo "$avvisi" >&2
    exit 1
fi
echo "manual page: no warnings"

prefisso=$(mktemp -d)
trap 'rm -rf "$prefisso"' EXIT
cmake --install "$build" --prefix "$prefisso"
test -x "$prefisso/bin/tombola"
test -f "$prefisso/share/man/man6/tombola.6.gz"

(cd "$build" && rm -f tombola_*.deb && cpack -G DEB)
pacchetto=$(ls "$build"/tombola_*.deb)
dpkg-deb -f "$pacchetto" Package Version Section Maintainer Depends
dpkg-deb -c "$pacchetto" | grep -q './usr/share/man/man6/tombola.6.gz'
DEBIAN_FRONTEND=noninteractive apt-get install -y "$(realpath "$pacchetto")"
printf 'e' | /usr/bin/tombola > /dev/null
echo "installed tombola: exit status 0"
man -w tombola
MANPAGER=cat MANWIDTH=80 man tombola | grep -q 'la tombola dei 90 numeri'
echo "man tombola: shows the page"
DEBIAN_FRONTEND=noninteractive apt-get remove -y tombola
test ! -e /usr/bin/tombola
