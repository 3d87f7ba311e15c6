# The Debian package's room's server: tombola-sala beside the game in games/, its manual pages in
# English and Italian, and the site it serves by default (TOMBOLA_SITO), built here with Debian's
# emscripten in a build of its own and installed to share/tombola/sito.

configure_file(man/tombola-sala.6 ${CMAKE_CURRENT_BINARY_DIR}/tombola-sala.6 @ONLY)
configure_file(man/it/tombola-sala.6 ${CMAKE_CURRENT_BINARY_DIR}/it/tombola-sala.6 @ONLY)
if(GZIP_PROGRAMMA)
    comprimi(${CMAKE_CURRENT_BINARY_DIR}/tombola-sala.6 ${CMAKE_CURRENT_BINARY_DIR}/tombola-sala.6.gz)
    comprimi(${CMAKE_CURRENT_BINARY_DIR}/it/tombola-sala.6
             ${CMAKE_CURRENT_BINARY_DIR}/it/tombola-sala.6.gz)
    add_custom_target(pagina_manuale_sala ALL
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/tombola-sala.6.gz
                ${CMAKE_CURRENT_BINARY_DIR}/it/tombola-sala.6.gz)
    set(PAGINA_SALA ${CMAKE_CURRENT_BINARY_DIR}/tombola-sala.6.gz)
    set(PAGINA_SALA_IT ${CMAKE_CURRENT_BINARY_DIR}/it/tombola-sala.6.gz)
else()
    set(PAGINA_SALA ${CMAKE_CURRENT_BINARY_DIR}/tombola-sala.6)
    set(PAGINA_SALA_IT ${CMAKE_CURRENT_BINARY_DIR}/it/tombola-sala.6)
endif()
install(TARGETS tombola-sala RUNTIME DESTINATION ${CARTELLA_GIOCO})
install(FILES ${PAGINA_SALA} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PAGINA_SALA_IT} DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man6)

find_program(OBJCOPY_SALA NAMES ${CMAKE_OBJCOPY} objcopy)
if(OBJCOPY_SALA)
    add_custom_command(TARGET tombola-sala POST_BUILD
        COMMAND ${OBJCOPY_SALA} --remove-section=.comment --remove-section=.note
                $<TARGET_FILE:tombola-sala>
        VERBATIM)
endif()

# The site as the web build makes it (docs/web.md): xterm.js comes from node_modules, so `npm ci`
# runs before the package is built.
find_program(TOMBOLA_EMCMAKE emcmake)
if(NOT TOMBOLA_EMCMAKE)
    message(FATAL_ERROR "The Debian package's site is built with emscripten: install the Debian package emscripten")
endif()
if(NOT TOMBOLA_SITO STREQUAL "/usr/${CMAKE_INSTALL_DATADIR}/tombola/sito")
    message(FATAL_ERROR "The package installs the site to /usr/${CMAKE_INSTALL_DATADIR}/tombola/sito, "
                        "but tombola-sala would look for it in ${TOMBOLA_SITO}")
endif()
include(ExternalProject)
set(WEB_DEL_PACCHETTO ${CMAKE_CURRENT_BINARY_DIR}/web)
ExternalProject_Add(sito_del_pacchetto
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
    BINARY_DIR ${WEB_DEL_PACCHETTO}
    CONFIGURE_COMMAND ${TOMBOLA_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                      -DCMAKE_BUILD_TYPE=Release -DTOMBOLA_WERROR=${TOMBOLA_WERROR}
    INSTALL_COMMAND ""
    # Its own build's make, under this one's jobs.
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
install(DIRECTORY ${WEB_DEL_PACCHETTO}/sito/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tombola/sito)
# lintian takes the site's HTML pages for documentation out of its place.
install(FILES pacchetto/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tombola)
