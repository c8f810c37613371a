# One of our programs, built from the same sources for both targets: NAME on the host with the
# host backend's main and the LINK libraries, DOS_NAME.COM where the DOS tool chain is there, and
# CHECK, the 16-bit compile that keeps its own sources (OWN, when not all SOURCES) freestanding.
# DOS_STACK is the stack the .COM program reserves (see add_dos_program).
#   add_program(NAME DOS DOS_NAME [DOS_STACK bytes] CHECK CHECK_NAME SOURCES files...
#               [OWN files...] LINK libs...)
function(add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DOS;DOS_STACK;CHECK" "SOURCES;OWN;LINK")
  if(NOT arg_OWN)
    set(arg_OWN ${arg_SOURCES})
  endif()
  add_executable(${name} ${arg_SOURCES} $<TARGET_OBJECTS:host_main>)
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  add_freestanding_check(${arg_CHECK} ${arg_OWN})
  if(COMMAND add_dos_program)
    if(arg_DOS_STACK)
      add_dos_program(${arg_DOS} STACK ${arg_DOS_STACK} ${arg_SOURCES})
    else()
      add_dos_program(${arg_DOS} ${arg_SOURCES})
    endif()
  endif()
endfunction()
