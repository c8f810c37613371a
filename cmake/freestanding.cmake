# Compiles shared sources as 16-bit freestanding code, so that nothing hosted creeps into them.
# Each source becomes an object under the build tree; the target is part of every build.
set(FREESTANDING_FLAGS -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -nostdlib
    -fno-pic -std=c++20 -Wall -Wextra -Werror)

function(add_freestanding_check name)
  set(objects)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/freestanding/${name})
  foreach(src ${ARGN})
    get_filename_component(base ${src} NAME_WE)
    set(obj ${CMAKE_BINARY_DIR}/freestanding/${name}/${base}.o)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_CXX_COMPILER} ${FREESTANDING_FLAGS} -I${CMAKE_SOURCE_DIR} -c ${src} -o ${obj}
      DEPENDS ${src}
      IMPLICIT_DEPENDS CXX ${src}
      COMMENT "Freestanding 16-bit compile of ${base}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  add_custom_target(${name} ALL DEPENDS ${objects})
endfunction()
