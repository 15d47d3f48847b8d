# Run by the install before it puts any file in place: writes, beside the install's manifest,
# the folders this install is about to make, so that the uninstall (uninstall.cmake) removes
# them once they are empty and never a folder that was there before.
cmake_policy(VERSION 3.25)

# The install's own script names every destination folder of its rules.
set(selvane_script ${CMAKE_PARENT_LIST_FILE})
get_filename_component(selvane_build ${selvane_script} DIRECTORY)
if(CMAKE_INSTALL_COMPONENT)
  set(selvane_record ${selvane_build}/install_folders_${CMAKE_INSTALL_COMPONENT}.txt)
else()
  set(selvane_record ${selvane_build}/install_folders.txt)
endif()

# Folders an earlier install from this build made stay recorded while they are still there, so
# that installing twice into one place still removes them in the end.
set(selvane_earlier "")
if(EXISTS ${selvane_record})
  file(STRINGS ${selvane_record} selvane_earlier)
endif()

file(READ ${selvane_script} selvane_rules)
string(REGEX MATCHALL "file\\(INSTALL DESTINATION \"[^\"]+\"" selvane_destinations
  "${selvane_rules}")
set(selvane_made "")
foreach(selvane_rule IN LISTS selvane_destinations)
  string(REGEX REPLACE "^file\\(INSTALL DESTINATION \"([^\"]+)\"$" "\\1" selvane_folder
    "${selvane_rule}")
  string(CONFIGURE "${selvane_folder}" selvane_folder)
  set(selvane_folder "$ENV{DESTDIR}${selvane_folder}")
  # Up from the destination, each folder that is missing now, or that an earlier install made.
  while(NOT selvane_folder STREQUAL "/" AND NOT selvane_folder STREQUAL "")
    if(EXISTS ${selvane_folder} AND NOT selvane_folder IN_LIST selvane_earlier)
      break()
    endif()
    list(APPEND selvane_made ${selvane_folder})
    get_filename_component(selvane_folder ${selvane_folder} DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES selvane_made)
string(REPLACE ";" "\n" selvane_made "${selvane_made}")
file(WRITE ${selvane_record} "${selvane_made}")
