# Writes the site's service worker with a cache name drawn from the site's files, so that each
# build that changes them is a new cache.
file(GLOB_RECURSE FILE_DEL_SITO ${SITO}/*)
list(FILTER FILE_DEL_SITO EXCLUDE REGEX "/sw\\.js$")
list(SORT FILE_DEL_SITO)
set(CONTENUTO "")
foreach(file ${FILE_DEL_SITO})
    file(SHA256 ${file} impronta)
    string(APPEND CONTENUTO "${file}:${impronta}\n")
endforeach()
string(SHA256 TOMBOLA_IMPRONTA "${CONTENUTO}")
string(SUBSTRING ${TOMBOLA_IMPRONTA} 0 12 TOMBOLA_IMPRONTA)
set(PROJECT_VERSION ${VERSIONE})
configure_file(${MODELLO} ${SITO}/sw.js @ONLY)
