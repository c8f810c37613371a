# Removes what `cmake --install` put in place, as its install_manifest.txt lists it:
#   cmake --build <build dir> --target uninstall
# Each listed file goes; then each directory that held one is removed when it is left empty and
# is one of this project's own (a bootbatch directory or one below it), so /usr/local/bin stays.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to remove: ${MANIFEST} is not there (no `cmake --install` from this build directory)")
endif()
file(STRINGS "${MANIFEST}" files)
set(directories)
foreach(file ${files})
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  get_filename_component(directory "${file}" DIRECTORY)
  list(APPEND directories "${directory}")
endforeach()
# The deepest first, so that a directory emptied by its subdirectories' removal goes too.
list(REMOVE_DUPLICATES directories)
list(SORT directories ORDER DESCENDING)
foreach(directory ${directories})
  # rmdir removes a directory only when it is empty.
  while(directory MATCHES "/${PROJECT}(/|$)")
    execute_process(COMMAND rmdir "${directory}" RESULT_VARIABLE kept ERROR_QUIET)
    if(kept)
      break()
    endif()
    message(STATUS "Removed the empty directory ${directory}")
    get_filename_component(directory "${directory}" DIRECTORY)
  endwhile()
endforeach()
file(REMOVE "${MANIFEST}")
