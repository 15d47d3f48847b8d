# What an install adds to the programs and their images: the manual page, the desktop entries
# and their icon, the documents, and the Debian package made from all of it by CPack.

set(SELVANE_MAINTAINER
  "Seed 64ae3d31 maintainers <maintainers@users.noreply.c-seed-64ae3d31.example>")
set(SELVANE_PROGRAMS selvane selvane-overcast selvane-altsky)
set(selvane_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${selvane_out})

# One manual page for the three programs, compressed as Debian wants it (-n: no name or time
# stamp, so the package is the same at every build); the other two names link to it.
find_program(SELVANE_GZIP gzip REQUIRED)
configure_file(${CMAKE_CURRENT_LIST_DIR}/selvane.6 ${selvane_out}/selvane.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${selvane_out}/changelog @ONLY)
set(selvane_made "")
foreach(doc selvane.6 changelog)
  add_custom_command(
    OUTPUT ${selvane_out}/${doc}.gz
    COMMAND ${SELVANE_GZIP} -9nf -k ${selvane_out}/${doc}
    DEPENDS ${selvane_out}/${doc}
    COMMENT "Compressing ${doc}")
  list(APPEND selvane_made ${selvane_out}/${doc}.gz)
endforeach()
foreach(program selvane-overcast selvane-altsky)
  file(CREATE_LINK selvane.6.gz ${selvane_out}/${program}.6.gz SYMBOLIC)
endforeach()

# The icon at each size of the icon theme, each drawn at its size by the texture tool.
set(SELVANE_ICON_SIZES 48 64 128 256)
foreach(size ${SELVANE_ICON_SIZES})
  add_custom_command(
    OUTPUT ${selvane_out}/selvane-${size}.png
    COMMAND selvane-textures --icon ${size} ${selvane_out}/selvane-${size}.png
    DEPENDS selvane-textures
    COMMENT "Drawing the ${size} pixel icon")
  list(APPEND selvane_made ${selvane_out}/selvane-${size}.png)
endforeach()
add_custom_target(selvane-install-files ALL DEPENDS ${selvane_made})

# A desktop entry per program.
set(selvane_desktop_names "Selvane" "Selvane Overcast" "Selvane Alternate Sky")
set(selvane_desktop_comments
  "A small sea with boats in real-time 3D: steer a boat and fire its gun"
  "The small sea with boats under a grey sky"
  "The small sea with boats under another sky")
# The class each program gives its window: its file name with a capital first letter.
set(selvane_desktop_classes "Selvane" "Selvane-overcast" "Selvane-altsky")
foreach(i RANGE 2)
  list(GET SELVANE_PROGRAMS ${i} SELVANE_DESKTOP_PROGRAM)
  list(GET selvane_desktop_names ${i} SELVANE_DESKTOP_NAME)
  list(GET selvane_desktop_comments ${i} SELVANE_DESKTOP_COMMENT)
  list(GET selvane_desktop_classes ${i} SELVANE_DESKTOP_CLASS)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/selvane.desktop.in
    ${selvane_out}/${SELVANE_DESKTOP_PROGRAM}.desktop @ONLY)
  install(FILES ${selvane_out}/${SELVANE_DESKTOP_PROGRAM}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()

install(FILES ${selvane_out}/selvane.6.gz ${selvane_out}/selvane-overcast.6.gz
  ${selvane_out}/selvane-altsky.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size ${SELVANE_ICON_SIZES})
  install(FILES ${selvane_out}/selvane-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME selvane.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${selvane_out}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The Debian package: selvane_<version>_<arch>.deb, its dependencies worked out from the
# libraries the programs link (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME selvane)
set(CPACK_PACKAGE_CONTACT ${SELVANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small sea with boats in real-time 3D")
set(CPACK_PACKAGE_DESCRIPTION
  "A real-time 3D scene of a small sea on OpenGL. The water never comes to rest;
boats push it and darken it with their shadows, shells splash into it. An
island and seabed are generated at random. You steer one of ten boats and fire
its gun; the others wander. Three programs: a clear sky with a sun, an overcast
sky, and another sky.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
