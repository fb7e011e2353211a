# The desktop install: the programs, their assets (with the drawn tutorial
# icons), the menu entry and the app icon where a desktop finds them; CPack
# makes a .deb of it. tessary-server installs itself (server/CMakeLists.txt).
include(GNUInstallDirs)

install(TARGETS tessary tessary-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The programs look for their assets here, beside their own folder.
set(TESSARY_INSTALLED_ASSETS ${CMAKE_INSTALL_DATADIR}/tessary/assets)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${TESSARY_INSTALLED_ASSETS})
install(DIRECTORY ${CMAKE_BINARY_DIR}/generated/assets/ DESTINATION ${TESSARY_INSTALLED_ASSETS})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessary.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/generated/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessary.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VENDOR "Tessary")
set(CPACK_PACKAGE_CONTACT "Tessary developers <tessary@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Drawing app for young children: paint triangles that make music")
set(CPACK_PACKAGE_DESCRIPTION "A child paints the triangles of a grid with paint pots; every painted triangle plays a note and every colour on the grid brings in a layer of music. Includes the tutorial editor and tessary-server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries come from the programs themselves; fonts and the soundfont are read as files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debug symbols stay in the build folder.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-dejavu-core, fonts-droid-fallback, fonts-thai-tlwg, timgm6mb-soundfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
