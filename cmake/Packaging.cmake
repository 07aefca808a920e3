# Where the two programs are built, what `cmake --install` puts where, and the Debian package
# that CPack makes from it (scripts/package.sh).

# Both programs in one folder of the build tree, so that the portable layout finds one Logs/
# beside them for both.
foreach(program snipcase snipcase-cli)
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

if(TARGET snipcase)
    # The menu entry names the installed program by its absolute path: KWin grants its window
    # management (the title of the window in front on KDE Plasma) to the program an entry's
    # Exec= names, listed in X-KDE-Wayland-Interfaces.
    set(SNIPCASE_DESKTOP_EXEC ${CMAKE_INSTALL_FULL_BINDIR}/snipcase)
    configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/snipcase.desktop.in
        ${CMAKE_BINARY_DIR}/resources/snipcase.desktop @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/resources/snipcase.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size 16 22 24 32 48 64 128 256)
        install(FILES ${CMAKE_SOURCE_DIR}/resources/pictures/icons/snipcase-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME snipcase.png)
    endforeach()
    # Where the help window looks for the document when it runs from the installed place.
    install(FILES ${CMAKE_SOURCE_DIR}/resources/help/snipcase-help.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/snipcase)
endif()

# Manual pages, compressed as Debian installs them.
find_program(SNIPCASE_GZIP gzip)
set(SNIPCASE_MAN_PAGES)
foreach(page snipcase.1 snipcase-cli.1)
    if(page STREQUAL "snipcase.1" AND NOT TARGET snipcase)
        continue()
    endif()
    set(source ${CMAKE_SOURCE_DIR}/resources/man/${page})
    if(SNIPCASE_GZIP)
        set(target ${CMAKE_BINARY_DIR}/man/${page}.gz)
        add_custom_command(OUTPUT ${target}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND ${SNIPCASE_GZIP} -9 -n -c ${source} > ${target}
            DEPENDS ${source} VERBATIM)
    else()
        set(target ${source})
    endif()
    list(APPEND SNIPCASE_MAN_PAGES ${target})
endforeach()
add_custom_target(snipcase_man_pages ALL DEPENDS ${SNIPCASE_MAN_PAGES})
install(FILES ${SNIPCASE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package. Its prefix is the install prefix unless given: configure with
# -DCMAKE_INSTALL_PREFIX=/usr, so that the programs know /usr/bin as their installed place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snipcase)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Snipcase")
set(CPACK_PACKAGE_CONTACT "Snipcase developers <snipcase@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard memo filer for the X11 system tray")
# The summary above is the package's first description line; this is the text below it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Snipcase sits in the system tray, notes for every copied text the title of the\n"
    "window it came from and a browser's page address, and on a hot key or a tray\n"
    "click files it as a memo under a category. Categories are Shift_JIS text files;\n"
    "a memo list window sorts, searches (tolerant Japanese matching) and edits them.\n"
    "snipcase-cli reads and writes the same files from scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows ask for Japanese fonts by name; either family stands in for them. Qt's own
# dialogs and message box buttons speak Japanese through Qt's translations. In a Wayland session
# without XWayland the windows are Wayland clients through Qt's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n, qt6-wayland")
if(NOT DEFINED CPACK_PACKAGING_INSTALL_PREFIX)
    set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
