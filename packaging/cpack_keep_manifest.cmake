# Read by cpack before it installs the build into its staging folder: keeps the build's install
# manifest and folder list (the user's last install, which the uninstall target removes) aside,
# for deb_strip.cmake to put back once that install has overwritten them.
cmake_policy(VERSION 3.25)
set(selvane_kept ${CPACK_SELVANE_BUILD}/CMakeFiles/selvane-kept-manifest)
file(REMOVE_RECURSE ${selvane_kept})
file(MAKE_DIRECTORY ${selvane_kept})
foreach(selvane_name install_manifest.txt install_folders.txt)
  if(EXISTS ${CPACK_SELVANE_BUILD}/${selvane_name})
    file(COPY ${CPACK_SELVANE_BUILD}/${selvane_name} DESTINATION ${selvane_kept})
  endif()
endforeach()
# The package installs under /usr; the manual page and the installed README name the folders of
# the prefix the build was configured with.
if(NOT CPACK_SELVANE_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(WARNING "This build was configured for ${CPACK_SELVANE_PREFIX}, the package installs "
    "under ${CPACK_PACKAGING_INSTALL_PREFIX}: its manual page and README name the folders under "
    "${CPACK_SELVANE_PREFIX}. Configure with -DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX}"
    " (tools/package.sh does) for a package whose documents name its own folders.")
endif()
