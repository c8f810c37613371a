# Prints the size of a .COM program and the room its 64 KiB segment leaves for heap and stack.
# Called with -DELF=<linked program> -DCOM=<.COM file> -DNM=<nm>, and -DHEAP=<bytes> when the most
# heap the program can take is known (worked out from what it allocates; without it, the value the
# build linked into the program as dos_heap_at_most, if any): then it also adds up
# what the program uses (its prefix, code and data, .bss, that heap and its stack) against the
# 48 KiB it may take, and warns beyond; the 46 KiB it aims at leaves room for its growth.
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
function(symbol_value name out)
  string(REGEX MATCH "([0-9a-fA-F]+) [A-Za-z] ${name}\n" found "${symbols}")
  math(EXPR value "0x${CMAKE_MATCH_1}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
symbol_value(__bss_start bss_start)
symbol_value(__heap_start heap_start)
symbol_value(__heap_end heap_end)
symbol_value(dos_stack_size stack)
# The heap at most that the build gave the program, when the caller does not name it.
if(NOT HEAP AND symbols MATCHES "([0-9a-fA-F]+) [A-Za-z] dos_heap_at_most\n")
  math(EXPR HEAP "0x${CMAKE_MATCH_1}")
endif()
file(SIZE ${COM} image)
math(EXPR bss "${heap_start} - ${bss_start}")
math(EXPR heap "${heap_end} - ${heap_start}")
math(EXPR room "65536 - ${heap_start}")
get_filename_component(name ${COM} NAME)
message("${name}: ${image} bytes of code and data, ${bss} of .bss; "
        "${room} bytes of the segment left, ${heap} for the heap and ${stack} for the stack")
if(HEAP)
  # HEAP_PARTS: what the heap at most is the sum of, when the build knows it.
  if(HEAP_PARTS)
    message("${name}: its heap at most, ${HEAP}: ${HEAP_PARTS}")
  endif()
  math(EXPR used "256 + ${image} + ${bss} + ${HEAP} + ${stack}")
  math(EXPR spare "49152 - ${used}")
  math(EXPR aim "47104 - ${used}")
  if(spare LESS 0)
    math(EXPR over "0 - ${spare}")
    message(WARNING "${name} with its heap at most (${HEAP}) and its stack takes ${used} bytes, "
            "${over} more than the 48 KiB it may take")
  elseif(aim LESS 0)
    math(EXPR over "0 - ${aim}")
    message("${name}: with its heap at most (${HEAP}) and its stack it takes ${used} bytes, "
            "${spare} under 48 KiB but ${over} over the 46 KiB aimed at")
  else()
    message("${name}: with its heap at most (${HEAP}) and its stack it takes ${used} bytes, "
            "${spare} under 48 KiB, ${aim} under 46 KiB")
  endif()
endif()
