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

# Who answers for the package: a setting of the build, by default the author of the latest commit.
if(NOT TESSARY_PACKAGE_MAINTAINER)
  execute_process(COMMAND git log -1 "--format=%an <%ae>" WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE tessary_last_author OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT tessary_last_author)
    message(WARNING "TESSARY_PACKAGE_MAINTAINER is not set and git names no author: the .deb has no maintainer address")
  endif()
endif()
set(TESSARY_PACKAGE_MAINTAINER "${tessary_last_author}" CACHE STRING "Maintainer of the .deb, \"Name <address>\"")
set(TESSARY_PACKAGE_COPYRIGHT "The Tessary developers" CACHE STRING "Copyright holder named in the .deb")
# The project has no licence file yet: until it chooses one, the package says so.
set(TESSARY_PACKAGE_LICENSE "other" CACHE STRING "Short licence name for the .deb's copyright file")
set(TESSARY_PACKAGE_LICENSE_TEXT "All rights reserved by the copyright holder; no licence is granted yet." CACHE STRING
    "Licence text (one paragraph) for the .deb's copyright file")

# The package's documents: copyright, changelog and manual pages, compressed as Debian wants them.
set(tessary_docs ${CMAKE_BINARY_DIR}/generated/package)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${tessary_docs}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${tessary_docs}/changelog @ONLY)
set(tessary_compressed ${tessary_docs}/changelog.gz)
foreach(page tessary tessary-editor tessary-server)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 ${tessary_docs}/${page}.1 COPYONLY)
  list(APPEND tessary_compressed ${tessary_docs}/${page}.1.gz)
endforeach()
foreach(compressed ${tessary_compressed})
  string(REGEX REPLACE "\\.gz$" "" plain ${compressed})
  add_custom_command(OUTPUT ${compressed} COMMAND gzip -9nkf ${plain} DEPENDS ${plain} VERBATIM)
endforeach()
add_custom_target(tessary_package_docs ALL DEPENDS ${tessary_compressed})
install(FILES ${tessary_docs}/copyright ${tessary_docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessary)
install(FILES ${tessary_docs}/tessary.1.gz ${tessary_docs}/tessary-editor.1.gz ${tessary_docs}/tessary-server.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VENDOR "Tessary")
set(CPACK_PACKAGE_CONTACT "${TESSARY_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSARY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Drawing app for young children: paint triangles that make music")
# Lines of at most 80 characters, as the package tools want them.
set(CPACK_PACKAGE_DESCRIPTION "A child paints the triangles of a grid with paint pots; every painted\ntriangle plays a note and every colour on the grid brings in a layer of\nmusic. Includes the tutorial editor and tessary-server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The libraries come from the programs themselves; fonts and the soundfont are read as files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debug symbols stay in the build folder.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-dejavu-core, fonts-droid-fallback, fonts-thai-tlwg, timgm6mb-soundfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
