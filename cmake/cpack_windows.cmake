# Read by CPack for each of its generators in a Windows build: the ZIP's files sit in a folder
# named after the package, tombola-<version>-win64.
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
