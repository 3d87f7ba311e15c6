#!/usr/bin/env bash
# The Windows download of build folder $1 (a Release build of the 64-bit MinGW-w64 toolchain):
# the exe stripped and carrying its icon and version information, the ZIP holding the exe, the
# README and the LICENSE, and the NSIS installer installed silently under wine64, played through
# a pipe, uninstalled silently and gone.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/sessioni.sh
source .ci/casa_wine.sh
build=$(realpath "$1")
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
exe="$build/tombola.exe"

# Each listing is read whole before it is searched, so that no early stop of grep breaks a pipe.
sezioni=$(x86_64-w64-mingw32-objdump -h "$exe")
if grep -E -q '\.debug|\.symtab' <<<"$sezioni"; then
    echo "tombola.exe still carries its symbols" >&2
    exit 1
fi
risorse=$(wrestool -l "$exe")
grep -q 'type=group_icon' <<<"$risorse"
grep -q 'type=version' <<<"$risorse"
versione=$(wrestool -x --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr -d '\0')
for voce in 'ProductName' 'tombola' 'FileDescription' 'MIT License' "$(sed -n 's/^project(tombola VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"; do
    grep -a -q -F "$voce" <<<"$versione"
done
echo "tombola.exe: stripped, $(stat -c %s "$exe") bytes, with its icon and version information"

(cd "$build" && cpack)
zip=$(ls "$build"/tombola-*-win64.zip)
# The files in one folder named after the release, which README.txt tells a player to delete.
cartella_zip=$(basename "$zip" .zip)
voci_zip=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
[ "$voci_zip" = "$cartella_zip/LICENSE.txt $cartella_zip/README.txt $cartella_zip/tombola.exe " ]
# The texts are Windows players' own, every line ending in CR LF.
leggimi=$(unzip -p "$zip" "$cartella_zip/README.txt")
grep -q 'Start menu, Tombola' <<<"$leggimi"
grep -q -F "the folder $cartella_zip " <<<"$leggimi"
if grep -q -E 'apt-get|man tombola' <<<"$leggimi"; then
    echo "the Windows README is the Linux one" >&2
    exit 1
fi
for testo in README.txt LICENSE.txt; do
    voce="$cartella_zip/$testo"
    [ "$(unzip -p "$zip" "$voce" | grep -c $'\r$')" -eq "$(unzip -p "$zip" "$voce" | wc -l)" ]
done
echo "$zip: the exe, README.txt and LICENSE.txt in $cartella_zip, with CR LF line ends"
grep -q -x -F '!define MUI_FINISHPAGE_RUN "$INSTDIR\.\tombola.exe"' "$build/_CPack_Packages/win64/NSIS/project.nsi"
echo "the installer's last page offers to start the game"

installatore=$(ls "$build"/tombola-*-win64.exe)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEPREFIX="$build/wine-installazione"
rm -rf "$WINEPREFIX" "$WINEPREFIX-casa"
# Wine's home is a folder of its own, looked at once the game is uninstalled: wine's menu
# builder, which would leave desktop entries and icons there for the installer's shortcuts, is
# turned off above.
casaPerWine
"$wine64" wineboot -i
"$wine64" "$installatore" /S
wineserver -w
cartella="$WINEPREFIX/drive_c/Program Files/tombola"
chiave='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tombola'
[ -f "$cartella/tombola.exe" ] && [ -f "$cartella/Uninstall.exe" ] && [ -f "$cartella/README.txt" ]
collegamento=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Tombola.lnk')
[ -n "$collegamento" ]
grep -q -F 'C:\Program Files\tombola\tombola.exe' <<<"$(strings "$collegamento")"
grep -q 'tombola' <<<"$("$wine64" reg query "$chiave" /v DisplayName)"
echo "installed: $cartella, $collegamento, $chiave"

sessione_completa | "$wine64" 'C:\Program Files\tombola\tombola.exe' > "$build/installato.out"
[ "$(grep -a -c 'Partita terminata' "$build/installato.out")" -eq 2 ]
echo "the installed game played a whole session through a pipe"

"$wine64" "$cartella/Uninstall.exe" /S
wineserver -w
[ ! -e "$cartella/tombola.exe" ] && [ ! -e "$cartella/Uninstall.exe" ]
[ -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Tombola.lnk')" ]
if "$wine64" reg query "$chiave" >/dev/null 2>&1; then
    echo "the uninstaller left the entry in the list of programs" >&2
    exit 1
fi
if "$wine64" reg query 'HKLM\Software\The tombola developers' >/dev/null 2>&1; then
    echo "the uninstaller left the vendor's registry key behind" >&2
    exit 1
fi
echo "uninstalled: the game, its Start-menu entry, its entry in the list of programs and its registry keys are gone"
# The uninstaller ran from a copy of itself in a folder of the user's Temp, both queued for removal
# at the next restart, which for wine is its next start (the registry's queries above): nothing of
# them may stay, not even the empty folder, and no removal may be left pending.
lasciati=$(find "$WINEPREFIX/drive_c/users" -path '*/Temp/*' 2>/dev/null || true)
if [ -n "$lasciati" ]; then
    echo "the uninstaller left this in the user's Temp folder:" >&2
    echo "$lasciati" >&2
    exit 1
fi
if "$wine64" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations >/dev/null 2>&1; then
    echo "the uninstaller left a removal pending for the next restart" >&2
    exit 1
fi
echo "the user's Temp folder holds nothing of the uninstaller's"
scritti_in_casa=$(find "$HOME/.local/share" "$HOME/.config" "$HOME/Desktop" -not -type d 2>/dev/null || true)
if [ -n "$scritti_in_casa" ]; then
    echo "installing and uninstalling under wine wrote into its home folder, $HOME:" >&2
    echo "$scritti_in_casa" >&2
    exit 1
fi
echo "nothing was written into wine's home folder, $HOME"
