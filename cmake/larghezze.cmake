# Writes the ranges of code points the width of a character depends on, from the Unicode
# Character Database: cmake -DUCD=<folder of UnicodeData.txt> -DUSCITA=<file> -P larghezze.cmake
#
# Four lists of {first, last} pairs, in order and merged where they touch:
#   senzaColonne: nonspacing and enclosing marks and format characters (general category Mn, Me,
#                 Cf, or bidirectional class NSM), which a terminal puts on the cell before;
#   larghi:       East Asian Wide and Fullwidth characters, which take two cells;
#   prefissi:     the Prepended_Concatenation_Mark characters, format characters that show;
#   segni:        the combining marks (Mn, Me, and Mc, which take a cell of their own), which
#                 belong to the character before them, as format characters (a zero-width space)
#                 do not.

foreach(file UnicodeData.txt EastAsianWidth.txt PropList.txt)
    if(NOT EXISTS "${UCD}/${file}")
        message(FATAL_ERROR "${UCD}/${file} is missing (Debian package unicode-data)")
    endif()
endforeach()

set(intervalli "")
set(primo "")
set(ultimo "")

function(chiudi nome)
    if(NOT primo STREQUAL "")
        math(EXPR da "${primo}" OUTPUT_FORMAT HEXADECIMAL)
        math(EXPR a "${ultimo}" OUTPUT_FORMAT HEXADECIMAL)
        set(${nome} "${${nome}}    {${da}, ${a}},\n" PARENT_SCOPE)
    endif()
endfunction()

# Adds da..a to the list being built, joined to the last range where it follows on.
macro(aggiungi nome da a)
    math(EXPR inizio "${da}")
    math(EXPR fine "${a}")
    math(EXPR seguente "${ultimo} + 1")
    if(NOT primo STREQUAL "" AND inizio LESS_EQUAL seguente)
        if(fine GREATER ultimo)
            set(ultimo ${fine})
        endif()
    else()
        chiudi(${nome})
        set(primo ${inizio})
        set(ultimo ${fine})
    endif()
endmacro()

macro(comincia)
    set(primo "")
    set(ultimo "0")
endmacro()

# UnicodeData.txt: one code point a line, in order; the marks come one by one.
comincia()
set(senzaColonne "")
file(STRINGS "${UCD}/UnicodeData.txt" righe
     REGEX "^[0-9A-F]+;[^;]*;(Mn|Me|Cf);|^[0-9A-F]+;[^;]*;[^;]*;[^;]*;NSM;")
foreach(riga IN LISTS righe)
    string(REGEX MATCH "^[0-9A-F]+" punto "${riga}")
    aggiungi(senzaColonne 0x${punto} 0x${punto})
endforeach()
chiudi(senzaColonne)

comincia()
set(segni "")
file(STRINGS "${UCD}/UnicodeData.txt" righe REGEX "^[0-9A-F]+;[^;]*;(Mn|Me|Mc);")
foreach(riga IN LISTS righe)
    string(REGEX MATCH "^[0-9A-F]+" punto "${riga}")
    aggiungi(segni 0x${punto} 0x${punto})
endforeach()
chiudi(segni)

# The other two files: a code point or a range a line, in order.
function(intervalliDi file filtro nome)
    comincia()
    set(${nome} "")
    file(STRINGS "${UCD}/${file}" righe REGEX "${filtro}")
    foreach(riga IN LISTS righe)
        string(REGEX MATCH "^([0-9A-F]+)(\\.\\.([0-9A-F]+))?" trovato "${riga}")
        set(da "${CMAKE_MATCH_1}")
        set(a "${CMAKE_MATCH_3}")
        if("${a}" STREQUAL "")
            set(a "${da}")
        endif()
        aggiungi(${nome} 0x${da} 0x${a})
    endforeach()
    chiudi(${nome})
    set(${nome} "${${nome}}" PARENT_SCOPE)
endfunction()
intervalliDi(EastAsianWidth.txt "^[0-9A-F.]+ *; *[WF] " larghi)
intervalliDi(PropList.txt "^[0-9A-F.]+ *; Prepended_Concatenation_Mark " prefissi)

file(READ "${UCD}/ReadMe.txt" leggimi)
string(REGEX MATCH "Version [0-9.]+" versione "${leggimi}")
file(WRITE "${USCITA}"
"// Generated at build time from the Unicode Character Database (${versione}): do not edit.\n"
"const Intervallo senzaColonne[] = {\n${senzaColonne}};\n"
"const Intervallo larghi[] = {\n${larghi}};\n"
"const Intervallo prefissi[] = {\n${prefissi}};\n"
"const Intervallo segni[] = {\n${segni}};\n")
