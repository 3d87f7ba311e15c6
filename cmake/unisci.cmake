# Writes USCITA as the files of PARTI (a list separated by "|") one after the other, after PRIMA
# when given: the page then asks its server, or its service worker, for one file instead of many.
string(REPLACE "|" ";" PARTI "${PARTI}")
set(CONTENUTO "")
if(DEFINED PRIMA)
    string(APPEND CONTENUTO "${PRIMA}\n")
endif()
foreach(parte ${PARTI})
    file(READ ${parte} testo)
    string(APPEND CONTENUTO "${testo}\n")
endforeach()
file(WRITE ${USCITA}.nuovo "${CONTENUTO}")
file(RENAME ${USCITA}.nuovo ${USCITA})
