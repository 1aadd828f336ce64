# What `cmake --install` puts where (GNUInstallDirs), and the Debian package made from it
# (`make deb`, CPack). The program decides from the same folders, compiled into it, whether
# it runs installed (settings in the user's folder) or from a folder of its own.

install(TARGETS Folimar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The build keeps the program's own name; installed, the command is lowercase, as Debian
# expects. Renamed after the install step, which has stripped it if asked to.
install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(RENAME \"\${bin}/$<TARGET_FILE_NAME:Folimar>\" \"\${bin}/folimar${CMAKE_EXECUTABLE_SUFFIX}\")
    list(TRANSFORM CMAKE_INSTALL_MANIFEST_FILES REPLACE
         \"/$<TARGET_FILE_NAME:Folimar>$\" \"/folimar${CMAKE_EXECUTABLE_SUFFIX}\")
")
install(FILES ${CMAKE_SOURCE_DIR}/resources/Help.flm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/folimar)

set(FOLIMAR_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/folimar)
set(FOLIMAR_GENERATED ${CMAKE_BINARY_DIR}/generated)

# Compressed as Debian wants them (gzip -9n: no name or time stamp, the same bytes every
# time), at configure time so that an install needs no build step of its own.
function(folimar_gzip source output)
    get_filename_component(folder ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND gzip -9n -c ${source} OUTPUT_FILE ${output}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip ${source} failed")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

# The license in Debian's copyright format: the text indented, empty lines as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE FOLIMAR_LICENSE_TEXT)
string(STRIP "${FOLIMAR_LICENSE_TEXT}" FOLIMAR_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" FOLIMAR_LICENSE_TEXT "${FOLIMAR_LICENSE_TEXT}")
string(REPLACE "\n" "\n " FOLIMAR_LICENSE_TEXT "${FOLIMAR_LICENSE_TEXT}")
configure_file(${CMAKE_SOURCE_DIR}/resources/linux/copyright.in
               ${FOLIMAR_GENERATED}/copyright @ONLY)
install(FILES ${FOLIMAR_GENERATED}/copyright DESTINATION ${FOLIMAR_DOCDIR})

if(UNIX AND NOT APPLE)
    set(linux ${CMAKE_SOURCE_DIR}/resources/linux)
    install(FILES ${linux}/${FOLIMAR_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${linux}/${FOLIMAR_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${linux}/folimar.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/folimar.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size ${FOLIMAR_ICON_SIZES})
        install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/folimar.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()

    folimar_gzip(${CMAKE_SOURCE_DIR}/resources/man/folimar.1 ${FOLIMAR_GENERATED}/man/folimar.1.gz)
    folimar_gzip(${CMAKE_SOURCE_DIR}/resources/man/folimar.ja.1
                 ${FOLIMAR_GENERATED}/man/ja/folimar.1.gz)
    install(FILES ${FOLIMAR_GENERATED}/man/folimar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${FOLIMAR_GENERATED}/man/ja/folimar.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
    folimar_gzip(${linux}/changelog ${FOLIMAR_GENERATED}/changelog.gz)
    install(FILES ${FOLIMAR_GENERATED}/changelog.gz DESTINATION ${FOLIMAR_DOCDIR})
endif()

# The Debian package: `make deb` configures a build of its own with the prefix /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folimar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Folimar authors")
set(CPACK_PACKAGE_CONTACT "The Folimar authors <folimar@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "note keeper for Japanese Shift-JIS text files")
set(CPACK_PACKAGE_DESCRIPTION
"Folimar keeps notes in plain Shift-JIS (code page 932) text files made of
entries separated by empty lines; the first line of an entry is its title.
The window lists the titles and edits the selected entry. Files are read and
written byte for byte, and every save replaces the file atomically.
Its user interface is in Japanese.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# What is installed under the prefix the program was built for, and nowhere else.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://folimar.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's X11 and Wayland platform plugins are a package of their own, which the libraries
# only recommend; without them the window cannot open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
