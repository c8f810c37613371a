# One of our programs, built from the same sources for both targets: NAME on the host with the
# host backend's main and the LINK libraries, DOS_NAME.COM where the DOS tool chain is there, and
# CHECK, the 16-bit compile that keeps its own sources (OWN, when not all SOURCES) freestanding.
#   add_program(NAME DOS DOS_NAME CHECK CHECK_NAME SOURCES files... [OWN files...] LINK libs...)
function(add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DOS;CHECK" "SOURCES;OWN;LINK")
  if(NOT arg_OWN)
    set(arg_OWN ${arg_SOURCES})
  endif()
  add_executable(${name} ${arg_SOURCES} $<TARGET_OBJECTS:host_main>)
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  add_freestanding_check(${arg_CHECK} ${arg_OWN})
  if(COMMAND add_dos_program)
    add_dos_program(${arg_DOS} ${arg_SOURCES})
  endif()
endfunction()
