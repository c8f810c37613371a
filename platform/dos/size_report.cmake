# Prints the size of a .COM program and the room its 64 KiB segment leaves for heap and stack.
# Called with -DELF=<linked program> -DCOM=<.COM file> -DNM=<nm>.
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
file(SIZE ${COM} image)
math(EXPR bss "${heap_start} - ${bss_start}")
math(EXPR heap "${heap_end} - ${heap_start}")
math(EXPR room "65536 - ${heap_start}")
get_filename_component(name ${COM} NAME)
message("${name}: ${image} bytes of code and data, ${bss} of .bss; "
        "${room} bytes of the segment left, ${heap} for the heap and ${stack} for the stack")
