# What `cmake --install` puts in place: both programs, the desktop entry, the icon in the hicolor
# theme's sizes, the AppStream metadata and the manual pages; and the Debian package CPack
# builds from the same tree (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

set(VALDRON_APP_ID org.valdron.Valdron)

# Manual pages are installed compressed, as Debian's policy asks; gzip -n leaves the source's
# name and time out of the header, so that every build gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(valdron_install_manual_page page)
  set(copy ${PROJECT_BINARY_DIR}/man/${page})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/${page} ${copy}
    COMMAND ${GZIP_PROGRAM} -9nf ${copy}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
    VERBATIM)
  add_custom_target(manual-page-${page} ALL DEPENDS ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

install(TARGETS valdron-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
valdron_install_manual_page(valdron-calc.1)
# A build without the window program (the fuzz targets') installs the calculator alone.
if(VALDRON_BUILD_GUI)
  install(TARGETS valdron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES resources/${VALDRON_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES resources/${VALDRON_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 24 32 48 64 128)
    install(FILES resources/icons/${size}x${size}/valdron.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  valdron_install_manual_page(valdron.1)
endif()
# The window program's message for a missing display points to it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME valdron)
set(CPACK_PACKAGE_VENDOR "The VALDRON developers")
set(CPACK_PACKAGE_CONTACT "The VALDRON developers <valdron@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mol mass calculator for chemists")
# A Debian description's lines stay within 80 characters; CPack indents each.
set(CPACK_PACKAGE_DESCRIPTION
    "Mol mass, mass number, mass percent and nominal-mass isotope distribution\n\
of chemical formulas, in a window with a bar diagram that exports HPGL plot\n\
files and metafiles, and as the command-line calculator valdron-calc.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit reaches the display through a plugin that no library of the programs links: the
# X11 one, or the Wayland one on a desktop without X11.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins | qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
