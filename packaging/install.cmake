# What an install adds to the programs and their images: the manual page, the desktop entries
# and their icon, the software-centre entry, the screensaver's settings, the documents, the
# uninstall target, and the Debian package made from all of it by CPack.

set(SELVANE_MAINTAINER
  "Seed 64ae3d31 maintainers <maintainers@users.noreply.c-seed-64ae3d31.example>")
set(SELVANE_DEVELOPER "Seed 64ae3d31 maintainers")
# The project has no domain of its own: its id is the maintainers' address's domain reversed
# (under the reserved .example name), hyphens as underscores.
set(SELVANE_APPSTREAM_ID example.c_seed_64ae3d31.selvane)
set(SELVANE_PROGRAMS selvane selvane-overcast selvane-altsky)
set(selvane_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${selvane_out})

# The release's date and notes come from the newest changelog entry, so the manual page, the
# software-centre entry and the changelog agree, and a build of the same sources is the same.
file(READ ${CMAKE_CURRENT_LIST_DIR}/changelog.in selvane_changelog)
string(REGEX MATCH "\n -- [^\n]*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])"
  selvane_trailer "${selvane_changelog}")
if(NOT selvane_trailer)
  message(FATAL_ERROR "packaging/changelog.in: no dated entry")
endif()
set(selvane_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND selvane_months ${CMAKE_MATCH_2} selvane_month)
math(EXPR selvane_month "${selvane_month} + 1")
set(selvane_day ${CMAKE_MATCH_1})
if(selvane_month LESS 10)
  set(selvane_month 0${selvane_month})
endif()
if(selvane_day LESS 10)
  set(selvane_day 0${selvane_day})
endif()
set(SELVANE_RELEASE_DATE ${CMAKE_MATCH_3}-${selvane_month}-${selvane_day})

# Where the files go, named in the manual page and the installed README.
set(SELVANE_BIN_FOLDER ${CMAKE_INSTALL_FULL_BINDIR})
set(SELVANE_BIN_FROM_PREFIX ${CMAKE_INSTALL_BINDIR})
set(SELVANE_DATA_FOLDER ${CMAKE_INSTALL_FULL_DATADIR}/selvane)
set(SELVANE_DATA_FROM_PREFIX ${CMAKE_INSTALL_DATADIR}/selvane)
set(SELVANE_DATAROOT_FOLDER ${CMAKE_INSTALL_FULL_DATAROOTDIR})
set(SELVANE_MAN_FOLDER ${CMAKE_INSTALL_FULL_MANDIR})
set(SELVANE_DOC_FOLDER ${CMAKE_INSTALL_FULL_DOCDIR})

# One manual page for the three programs, compressed as Debian wants it (-n: no name or time
# stamp, so the package is the same at every build); the other two names link to it.
find_program(SELVANE_GZIP gzip REQUIRED)
configure_file(${CMAKE_CURRENT_LIST_DIR}/selvane.6 ${selvane_out}/selvane.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${selvane_out}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.installed.md ${selvane_out}/README.md @ONLY)
# Debian compresses documents over 4 kB and the changelog always.
set(selvane_docs ${selvane_out}/changelog.gz)
set(selvane_compressed selvane.6 changelog)
file(SIZE ${selvane_out}/README.md selvane_readme_size)
if(selvane_readme_size GREATER 4096)
  list(APPEND selvane_compressed README.md)
  list(APPEND selvane_docs ${selvane_out}/README.md.gz)
else()
  list(APPEND selvane_docs ${selvane_out}/README.md)
endif()
set(selvane_made "")
foreach(doc IN LISTS selvane_compressed)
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
# Everything the install rules name: what tools/run.sh builds, so that an install may follow.
add_custom_target(selvane-installable)
add_dependencies(selvane-installable selvane selvane-overcast selvane-altsky selvane-images
  selvane-install-files)

# cmake --build build --target uninstall: removes what the last install from this build put in
# place (its manifest) and the folders it made, once they are empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DSELVANE_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the files of the last install from this build"
  VERBATIM)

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
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
endforeach()

# The screensaver: its settings for xscreensaver (the daemon's list and its settings program)
# and the entry where other desktops' screensaver settings look.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/selvane.screensaver.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/xscreensaver/config RENAME selvane.xml)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/selvane.screensaver.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications/screensavers RENAME selvane.desktop)

install(FILES ${selvane_out}/selvane.6.gz ${selvane_out}/selvane-overcast.6.gz
  ${selvane_out}/selvane-altsky.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size ${SELVANE_ICON_SIZES})
  install(FILES ${selvane_out}/selvane-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME selvane.png)
endforeach()

# The software-centre entry, its release taken from the changelog.
string(FIND "${selvane_changelog}" "\n -- " selvane_end)
string(SUBSTRING "${selvane_changelog}" 0 ${selvane_end} selvane_notes)
string(FIND "${selvane_notes}" "\n\n" selvane_start)
math(EXPR selvane_start "${selvane_start} + 2")
string(SUBSTRING "${selvane_notes}" ${selvane_start} -1 selvane_notes)
string(STRIP "${selvane_notes}" selvane_notes)
string(REGEX REPLACE "^\\* *" "" selvane_notes "${selvane_notes}")
string(REGEX REPLACE "\n *\\* *" " " selvane_notes "${selvane_notes}")
string(REGEX REPLACE "\n *" " " selvane_notes "${selvane_notes}")
string(REPLACE "&" "&amp;" selvane_notes "${selvane_notes}")
string(REPLACE "<" "&lt;" SELVANE_RELEASE_NOTES "${selvane_notes}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/selvane.metainfo.xml.in
  ${selvane_out}/${SELVANE_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${selvane_out}/${SELVANE_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

install(FILES ${selvane_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
# Stripped as Debian's own packages are, without the compiler's notes.
set(CPACK_SELVANE_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_strip.cmake)
# CPack's install into its staging folder would write this build's install manifest, which is
# the user's own last install (the uninstall target reads it); cpack_keep_manifest.cmake keeps
# it aside and deb_strip.cmake puts it back.
set(CPACK_SELVANE_BUILD ${CMAKE_BINARY_DIR})
set(CPACK_SELVANE_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_keep_manifest.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps Section games for packages whose programs are in /usr/games (lintian refuses it
# otherwise): the games layout is packaged as a game, the default one (programs in /usr/bin) as
# an X program.
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Runs as a screensaver under xscreensaver, which it never needs.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
