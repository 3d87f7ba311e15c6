# The web build: the game as WebAssembly in build-web/sito/, a static site with its terminal
# (xterm.js, from npm: run `npm ci` first), a web app manifest and a service worker, and a
# launcher build-web/tombola.js that plays it under node through standard input and output.

set(SITO ${CMAKE_BINARY_DIR}/sito)

# A key read must wait while the page stays live: ASYNCIFY lets it await the page's bytes.
target_link_options(tombola PRIVATE
    -sASYNCIFY
    -sMODULARIZE=1
    -sEXPORT_NAME=creaTombola
    -sENVIRONMENT=web,node
    -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=1GB
    --js-library=${CMAKE_SOURCE_DIR}/web/libreria.js
    -sASYNCIFY_IMPORTS=tombola_leggi,tombola_respira
    -sEXPORTED_FUNCTIONS=_main,_tombola_colonne_di)
set_property(TARGET tombola APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/libreria.js)
set_target_properties(tombola PROPERTIES OUTPUT_NAME gioco SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${SITO})
# Debian's emscripten optimises the JavaScript with Debian's acorn, which a node of another origin
# first on the PATH does not look for.
if(EXISTS /usr/share/nodejs/acorn)
    set_target_properties(tombola PROPERTIES CXX_LINKER_LAUNCHER
                          "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()

set(XTERM ${CMAKE_SOURCE_DIR}/node_modules/@xterm)
if(NOT EXISTS ${XTERM}/xterm/lib/xterm.js OR NOT EXISTS ${XTERM}/addon-fit/lib/addon-fit.js)
    message(FATAL_ERROR "xterm.js is missing: run `npm ci` in ${CMAKE_SOURCE_DIR} first")
endif()

# The protocol between the game and its page, for both sides out of one file.
set(PROTOCOLLO_H ${CMAKE_BINARY_DIR}/generati/protocollo.h)
set(PROTOCOLLO_JS ${SITO}/protocollo.js)
add_custom_command(
    OUTPUT ${PROTOCOLLO_H} ${PROTOCOLLO_JS}
    COMMAND ${CMAKE_COMMAND} -DPROTOCOLLO=${CMAKE_SOURCE_DIR}/web/protocollo.json
            -DHEADER=${PROTOCOLLO_H} -DSCRIPT=${PROTOCOLLO_JS} -DVERSIONE=${PROJECT_VERSION}
            -P ${CMAKE_SOURCE_DIR}/cmake/protocollo.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/protocollo.cmake ${CMAKE_SOURCE_DIR}/web/protocollo.json
    VERBATIM)
target_sources(tombola_terminale PRIVATE ${PROTOCOLLO_H})
target_include_directories(tombola_terminale PRIVATE ${CMAKE_BINARY_DIR}/generati)

# The cache's name changes with every file of the site, so that a new build replaces the old.
# The page's own scripts are in the site as pagina-unita.js, those the phone's page and the
# launcher under node load also as files of their own.
set(FILE_DEL_SITO index.html pagina.css smorfia.js tombola-piattaforma.js manifest.webmanifest
    messaggio.js telefono.html telefono.js telefono.css sala.json)
set(COPIE)
foreach(file ${FILE_DEL_SITO})
    list(APPEND COPIE COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${SITO}/${file})
endforeach()
# The page's scripts in two files, as it loads them: the terminal and the game's runtime as they
# come, and the page's own, all in strict mode as each of them is written.
set(LIBRERIE_DELLA_PAGINA ${SITO}/xterm/xterm.js ${SITO}/xterm/addon-fit.js ${SITO}/gioco.js)
set(SCRIPT_DELLA_PAGINA tombola-piattaforma.js smorfia.js voce.js sala.js qr.js messaggio.js stanza.js
    stampa.js comandi.js geometria.js custode.js pagina.js)
list(TRANSFORM SCRIPT_DELLA_PAGINA PREPEND ${CMAKE_SOURCE_DIR}/web/)
string(JOIN "|" LIBRERIE_DELLA_PAGINA ${LIBRERIE_DELLA_PAGINA})
string(JOIN "|" SCRIPT_DELLA_PAGINA ${SCRIPT_DELLA_PAGINA})
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert draws the page's icons: install the Debian package librsvg2-bin")
endif()
add_custom_target(sito ALL
    ${COPIE}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/desktop/tombola.svg ${SITO}/tombola.svg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SITO}/xterm
    COMMAND ${CMAKE_COMMAND} -E copy ${XTERM}/xterm/lib/xterm.js ${XTERM}/xterm/css/xterm.css
            ${XTERM}/addon-fit/lib/addon-fit.js ${SITO}/xterm/
    COMMAND ${RSVG_CONVERT} -w 192 -h 192 -o ${SITO}/icona-192.png ${CMAKE_SOURCE_DIR}/desktop/tombola.svg
    COMMAND ${RSVG_CONVERT} -w 512 -h 512 -o ${SITO}/icona-512.png ${CMAKE_SOURCE_DIR}/desktop/tombola.svg
    COMMAND ${CMAKE_COMMAND} -DUSCITA=${SITO}/librerie.js -DPARTI=${LIBRERIE_DELLA_PAGINA}
            -P ${CMAKE_SOURCE_DIR}/cmake/unisci.cmake
    COMMAND ${CMAKE_COMMAND} -DUSCITA=${SITO}/pagina-unita.js -DPARTI=${SCRIPT_DELLA_PAGINA}
            "-DPRIMA=\"use strict\";" -P ${CMAKE_SOURCE_DIR}/cmake/unisci.cmake
    COMMAND ${CMAKE_COMMAND} -DSITO=${SITO} -DMODELLO=${CMAKE_SOURCE_DIR}/web/sw.js
            -DVERSIONE=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/service_worker.cmake
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/tombola.js ${CMAKE_BINARY_DIR}/tombola.js
    DEPENDS tombola ${PROTOCOLLO_JS} ${CMAKE_SOURCE_DIR}/cmake/unisci.cmake
    VERBATIM)
