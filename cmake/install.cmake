# What `cmake --install` puts in place: both programs, the desktop entry, the icon in the hicolor
# theme's sizes, the AppStream metadata, the manual pages and the README; and the Debian
# packages CPack builds from the same tree (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

set(VALDRON_APP_ID org.valdron.Valdron)

# Manual pages are installed compressed, as Debian's policy asks; gzip -n leaves the source's
# name and time out of the header, so that every build gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(valdron_install_manual_page page component)
  set(copy ${PROJECT_BINARY_DIR}/man/${page})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/${page} ${copy}
    COMMAND ${GZIP_PROGRAM} -9nf ${copy}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
    VERBATIM)
  add_custom_target(manual-page-${page} ALL DEPENDS ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

# Two packages: the calculator needs no toolkit, so a machine without a desktop (a server that
# runs batches) takes it alone; the window program comes with it.
install(TARGETS valdron-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT calculator)
valdron_install_manual_page(valdron-calc.1 calculator)
set(CPACK_COMPONENTS_ALL calculator)
# A build without the window program (the fuzz targets') installs the calculator alone.
if(VALDRON_BUILD_GUI)
  install(TARGETS valdron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
  install(FILES resources/${VALDRON_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  install(FILES resources/${VALDRON_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
  foreach(size 16 24 32 48 64 128)
    install(FILES resources/icons/${size}x${size}/valdron.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            COMPONENT window)
  endforeach()
  valdron_install_manual_page(valdron.1 window)
  # The window program's message for a missing display points to it.
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT window)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()

set(CPACK_PACKAGE_NAME valdron)
set(CPACK_PACKAGE_VENDOR "The VALDRON developers")
set(CPACK_PACKAGE_CONTACT "The VALDRON developers <valdron@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

# A Debian description's lines stay within 80 characters; CPack indents each.
set(CPACK_DEBIAN_CALCULATOR_PACKAGE_NAME valdron-calc)
set(CPACK_COMPONENT_CALCULATOR_DESCRIPTION
    "mol mass calculator for chemists, on the command line\n\
Mol mass, mass number, mass percent and nominal-mass isotope distribution\n\
of chemical formulas, one per argument or line, as text, tab-separated\n\
values or JSON Lines, with the isotope diagram as an SVG, HPGL plot file\n\
or metafile.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME valdron)
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
    "mol mass calculator for chemists\n\
Mol mass, mass number, mass percent and nominal-mass isotope distribution\n\
of chemical formulas, in a window with a bar diagram that exports HPGL plot\n\
files and metafiles. The command-line calculator valdron-calc comes with it.")
# The toolkit reaches the display through a plugin. The X11 one comes with its GUI library; the
# Wayland one, which a desktop without X11 needs, is a package that no library link names.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_COMPONENT_WINDOW_DEPENDS calculator)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
include(CPack)
