# The Windows download: tombola.exe stripped, with the project's icon and version information,
# and CPack's ZIP (the exe, README.txt, LICENSE.txt) and NSIS installer (a Start-menu entry, an
# uninstaller, an entry in the system's list of programs).

# The icon, drawn from desktop/tombola.svg at the sizes Windows shows it (Debian packages
# librsvg2-bin and icoutils). A build without those tools may leave it out.
option(TOMBOLA_ICONA "Draw the Windows program's icon from its SVG" ON)
set(RIGA_ICONA "")
if(TOMBOLA_ICONA)
    find_program(RSVG_CONVERT rsvg-convert)
    find_program(ICOTOOL icotool)
    if(NOT RSVG_CONVERT OR NOT ICOTOOL)
        message(FATAL_ERROR "The Windows program's icon is drawn with rsvg-convert and icotool: "
                            "install the Debian packages librsvg2-bin and icoutils, or build "
                            "without the icon with -DTOMBOLA_ICONA=OFF")
    endif()
    set(ICONA_WINDOWS ${CMAKE_CURRENT_BINARY_DIR}/tombola.ico)
    set(IMMAGINI_ICONA)
    foreach(lato 16 24 32 48 64 256)
        set(immagine ${CMAKE_CURRENT_BINARY_DIR}/icona/tombola-${lato}.png)
        add_custom_command(
            OUTPUT ${immagine}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icona
            COMMAND ${RSVG_CONVERT} -w ${lato} -h ${lato} -o ${immagine}
                    ${CMAKE_CURRENT_SOURCE_DIR}/desktop/tombola.svg
            DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/desktop/tombola.svg
            VERBATIM)
        list(APPEND IMMAGINI_ICONA ${immagine})
    endforeach()
    # The 256-pixel image stays PNG inside the icon, as Windows expects of that size.
    list(POP_BACK IMMAGINI_ICONA grande)
    add_custom_command(
        OUTPUT ${ICONA_WINDOWS}
        COMMAND ${ICOTOOL} -c -o ${ICONA_WINDOWS} ${IMMAGINI_ICONA} -r ${grande}
        DEPENDS ${IMMAGINI_ICONA} ${grande}
        VERBATIM)
    add_custom_target(icona_windows DEPENDS ${ICONA_WINDOWS})
    add_dependencies(tombola icona_windows)
    set(RIGA_ICONA "1 ICON \"${ICONA_WINDOWS}\"")
    set(CPACK_NSIS_MUI_ICON ${ICONA_WINDOWS})
    set(CPACK_NSIS_MUI_UNIICON ${ICONA_WINDOWS})
endif()

enable_language(RC)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/pacchetto/windows/tombola.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/tombola.rc @ONLY)
target_sources(tombola PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tombola.rc)
if(TOMBOLA_ICONA)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tombola.rc PROPERTIES
        OBJECT_DEPENDS ${ICONA_WINDOWS})
endif()
if(MINGW)
    # The download carries no symbols: they are most of the exe's size, and no player needs them.
    target_link_options(tombola PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

install(TARGETS tombola RUNTIME DESTINATION .)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(TOMBOLA_SISTEMA win64)
else()
    set(TOMBOLA_SISTEMA win32)
endif()
# The ZIP's folder, which README.txt names.
set(TOMBOLA_CARTELLA_ZIP tombola-${PROJECT_VERSION}-${TOMBOLA_SISTEMA})
# Texts for Windows players, with Windows' line ends and a name Explorer opens: the README of the
# sources is the Linux one.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/pacchetto/windows/README.txt.in
               ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
        DESTINATION .)

set(CPACK_PACKAGE_NAME tombola)
set(CPACK_PACKAGE_VENDOR "The tombola developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Italian 90-number tombola for the console")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tombola)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY tombola)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_SYSTEM_NAME ${TOMBOLA_SISTEMA})
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
else()
    set(CPACK_NSIS_DEFINES "Target x86-unicode")
endif()
set(CPACK_GENERATOR ZIP NSIS)
# The installer lays the files out in its own folder; the ZIP holds them in one named after the
# release (cpack_windows.cmake), which is what a player unpacks and deletes.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack_windows.cmake)
# The Start-menu entry opens tombola.exe, a console program, so Windows gives it a console.
set(CPACK_PACKAGE_EXECUTABLES tombola Tombola)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME tombola)
set(CPACK_NSIS_DISPLAY_NAME "tombola ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALLED_ICON_NAME tombola.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The installer's last page offers to start the game.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN tombola.exe)
# CPack removes the game's own key under the vendor's and leaves the vendor's, empty: these
# commands run after that removal.
set(CPACK_NSIS_DELETE_ICONS_EXTRA
    "DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
# The uninstaller runs from a copy of itself in a folder of the user's Temp, which NSIS queues
# for removal at the next restart before the copy itself, so the folder would fail, still full,
# and stay behind empty: queue it again, after the copy. A removal at a restart asks for none.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "StrLen $0 \"$TEMP\\~nsu\"
  StrCpy $1 \"$EXEDIR\" $0
  StrCmp $1 \"$TEMP\\~nsu\" 0 +3
    RMDir /REBOOTOK \"$EXEDIR\"
    SetRebootFlag false")
set(CPACK_STRIP_FILES ON)
# Every value reaches the installer's script as written here, quotes and backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
