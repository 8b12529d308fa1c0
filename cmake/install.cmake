# Installing the game: the program, its desktop entry, icons in the hicolor theme
# (drawn by the game's own art code at build time), the AppStream metainfo and the
# man page, the third-party notices; and a Debian package made from the same rules, its library
# dependencies computed by dpkg-shlibdeps.
include(GNUInstallDirs)

set(TILEFALL_APP_ID org.tilefall.game)
# Where the published screenshots (docs/*.png) can be fetched; set it when publishing.
set(TILEFALL_SCREENSHOT_URL "https://example.org/tilefall/screenshots" CACHE STRING
    "Address of the folder that holds the screenshots named in the AppStream metainfo")

if(TARGET tilefall)
  install(TARGETS tilefall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  set(icon_dir ${CMAKE_BINARY_DIR}/icons)
  add_custom_command(OUTPUT ${icon_dir}/512x512/apps/tilefall.png
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:tilefall-icons> ${icon_dir}
    DEPENDS tilefall-icons
    COMMENT "Drawing the icons of the desktop entry")
  add_custom_target(tilefall_desktop_icons ALL DEPENDS ${icon_dir}/512x512/apps/tilefall.png)
  install(DIRECTORY ${icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

  configure_file(${CMAKE_SOURCE_DIR}/data/${TILEFALL_APP_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/data/${TILEFALL_APP_ID}.metainfo.xml @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/data/tilefall.6 ${CMAKE_BINARY_DIR}/data/tilefall.6 @ONLY)
  install(FILES ${CMAKE_SOURCE_DIR}/data/${TILEFALL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_BINARY_DIR}/data/${TILEFALL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_BINARY_DIR}/data/tilefall.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  # The third-party parts' notices; the About popup names this file.
  install(FILES ${CMAKE_SOURCE_DIR}/data/third-party-notices.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilefall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-popping puzzle game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tilefall developers <tilefall@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The one thing dpkg-shlibdeps cannot see: the fonts the text is drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-quicksand | fonts-dejavu-core")
include(CPack)
