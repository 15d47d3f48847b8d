# Run by CPack on the package's files before it packs them: takes the compiler's .comment and
# .note sections out of every program, as Debian's packaging tools do, and puts back the build's
# install manifest that CPack's install overwrote (cpack_keep_manifest.cmake kept it).
cmake_policy(VERSION 3.25)
file(GLOB_RECURSE selvane_files LIST_DIRECTORIES false ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(selvane_file IN LISTS selvane_files)
  if(IS_SYMLINK ${selvane_file})
    continue()
  endif()
  file(READ ${selvane_file} selvane_magic LIMIT 4 HEX)
  if(selvane_magic STREQUAL "7f454c46")
    execute_process(
      COMMAND ${CPACK_SELVANE_STRIP} --remove-section=.comment --remove-section=.note
        ${selvane_file}
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

set(selvane_kept ${CPACK_SELVANE_BUILD}/CMakeFiles/selvane-kept-manifest)
foreach(selvane_name install_manifest.txt install_folders.txt)
  if(EXISTS ${selvane_kept}/${selvane_name})
    # With its time, as the user's install left it.
    file(COPY ${selvane_kept}/${selvane_name} DESTINATION ${CPACK_SELVANE_BUILD})
  else()
    file(REMOVE ${CPACK_SELVANE_BUILD}/${selvane_name})
  endif()
endforeach()
file(REMOVE_RECURSE ${selvane_kept})
