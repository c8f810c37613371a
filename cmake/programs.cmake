# One of our programs, built from the same sources for both targets: NAME on the host with the
# host backend's main and the LINK libraries, DOS_NAME.COM where the DOS tool chain is there, and
# CHECK, the 16-bit compile that keeps its own sources (OWN, when not all SOURCES) freestanding.
# The stack the .COM program reserves and the most heap it can take are DOS_NAME's in
# dos_memory.cmake (DOS_STACK and DOS_HEAP give others). HOST_SOURCES and DOS_SOURCES go into one
# target only: a part that the DOS program has no room for, and what stands in its place there.
#   add_program(NAME DOS DOS_NAME [DOS_STACK bytes] [DOS_HEAP bytes] CHECK CHECK_NAME
#               SOURCES files... [OWN files...] LINK libs...
#               [HOST_SOURCES files...] [DOS_SOURCES files...])
include(${CMAKE_CURRENT_LIST_DIR}/dos_memory.cmake)

function(add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DOS;DOS_STACK;DOS_HEAP;CHECK"
                        "SOURCES;OWN;LINK;HOST_SOURCES;DOS_SOURCES")
  if(NOT arg_OWN)
    set(arg_OWN ${arg_SOURCES})
  endif()
  add_executable(${name} ${arg_SOURCES} ${arg_HOST_SOURCES} $<TARGET_OBJECTS:host_main>)
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  add_freestanding_check(${arg_CHECK} ${arg_OWN} ${arg_HOST_SOURCES} ${arg_DOS_SOURCES})
  if(COMMAND add_dos_program)
    set(memory)
    get_property(registered GLOBAL PROPERTY dos_heap_${arg_DOS} SET)
    if(NOT registered AND NOT (arg_DOS_STACK AND arg_DOS_HEAP))
      message(FATAL_ERROR "${arg_DOS}.COM: its stack and heap at most are a dos_memory() call "
                          "in cmake/dos_memory.cmake")
    endif()
    if(arg_DOS_STACK)
      list(APPEND memory STACK ${arg_DOS_STACK})
    endif()
    if(arg_DOS_HEAP)
      list(APPEND memory HEAP ${arg_DOS_HEAP})
    endif()
    add_dos_program(${arg_DOS} ${memory} ${arg_SOURCES} ${arg_DOS_SOURCES})
  endif()
endfunction()
