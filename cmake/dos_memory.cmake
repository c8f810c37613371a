# The memory each DOS program reserves: the stack, and the most heap any run can take, summed from
# named parts of what it allocates. The sizes come from the sources' own constants, read here at
# configure time (a changed header configures again), so that no figure is copied by hand;
# add_program and add_dos_program take a program's figures by its DOS name, and the size report
# of its link prints the sum part by part. A new program is one dos_memory call.
#
# A block takes its size rounded up to a paragraph and a paragraph of header. Nothing is released
# but files (and the scheduler's message box at the end), so the parts add up.

# code_constant(VAR NAME FILE): VAR := the value of "constexpr <type> NAME = <number>;" in FILE.
function(code_constant var name file)
  set(path ${CMAKE_SOURCE_DIR}/${file})
  file(STRINGS ${path} lines REGEX "constexpr [a-z0-9_]+ ${name} = [0-9]+;")
  list(LENGTH lines found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "${file}: expected one constant ${name}, found ${found}")
  endif()
  string(REGEX MATCH " ${name} = ([0-9]+)" ignored "${lines}")
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
endfunction()

# dos_block(VAR BYTES): VAR := the heap a block of BYTES (an expression) takes.
function(dos_block var bytes)
  math(EXPR taken "((${bytes}) + 15) / 16 * 16 + 16")
  set(${var} ${taken} PARENT_SCOPE)
endfunction()

# dos_memory(DOS_NAME STACK bytes HEAP part bytes [part bytes]...): the stack DOS_NAME.COM
# reserves and its heap at most, the sum of the parts, for its build and its size report.
function(dos_memory name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "STACK" "HEAP")
  set(sum 0)
  set(parts)
  set(rest ${arg_HEAP})
  while(rest)
    list(POP_FRONT rest part bytes)
    math(EXPR sum "${sum} + ${bytes}")
    list(APPEND parts "${part} ${bytes}")
  endwhile()
  list(JOIN parts ", " shown)
  set_property(GLOBAL PROPERTY dos_stack_${name} ${arg_STACK})
  set_property(GLOBAL PROPERTY dos_heap_${name} ${sum})
  set_property(GLOBAL PROPERTY dos_heap_parts_${name} "${shown}")
endfunction()

# ---- The sizes of the sources ----------------------------------------------------------------

code_constant(work_buffer_size work_buffer_size services/system/runtime.h)
code_constant(scratch_pool_entries scratch_pool_entries services/system/runtime.h)
code_constant(scratch_pool_first scratch_pool_first services/system/runtime.h)
code_constant(element_room element_room services/system/strings.h)
code_constant(copy_limit copy_limit services/system/strings.h)
code_constant(line_buffer_size line_buffer_size services/system/text_file.h)
code_constant(open_file_limit open_file_limit services/system/text_file.h)
code_constant(message_line_room message_line_room services/screen/dialogue.h)
code_constant(menu_option_count menu_option_count services/screen/menu.h)
code_constant(list_limit list_limit tidysweep/cleaner.h)
code_constant(kept_messages kept_messages checker/plan.cpp)

# Figures the code passes at its calls: the menu heading the programs allocate (its title and the
# empty line that ends it), the scheduler's message box (60 x 8, a line of frame round it) and
# the scheduler's file names (8.3 and the terminator). DOS near pointers take 2 bytes.
set(menu_heading_lines 2)
set(box_lines 6)
set(box_width 58)
set(short_name 13)
set(pointer_size 2)
# The copy of the environment a started program is given, allowed 1 KiB (under 50 bytes in
# DOSBox).
set(environment_room 1024)

# ---- Parts of more than one program -----------------------------------------------------------

# The scratch pool: its first buffers in one block, then one block each up to its most (one more
# is a fatal error).
dos_block(pool_first "${scratch_pool_first} * ${work_buffer_size}")
dos_block(pool_buffer ${work_buffer_size})
math(EXPR work_buffers "${pool_first} + (${scratch_pool_entries} - ${scratch_pool_first}) * ${pool_buffer}")
dos_block(file_table "${open_file_limit} * ${pointer_size}")
dos_block(environment ${environment_room})
dos_block(string_list "${list_limit} * ${element_room}")
dos_block(menu_heading "${menu_heading_lines} * ${element_room}")
dos_block(menu_options "${menu_option_count} * ${element_room}")
# A text file open: its name (cut to copy_limit) and its line buffer.
dos_block(long_name "${copy_limit} + 1")
dos_block(short_name_block ${short_name})
dos_block(line_buffer ${line_buffer_size})
math(EXPR long_file "${long_name} + ${line_buffer}")
math(EXPR short_file "${short_name_block} + ${line_buffer}")

# ---- Each program -----------------------------------------------------------------------------
# STACK: the deepest stack of its DOSBox runs (bench/run) is under 0.7 KiB for ROTAPLAN, under
# 1.7 KiB for the others (DISK's walk of a deep tree); the rest is room for interrupt handlers and
# resident programs that run on it.

# ROTAPLAN: its data file, ROTAPLAN.TMP and the jobs' file open at once, and the one file written
# after those are closed should their holes not take it; the message box's store, cells and row
# fills.
dos_block(box_store "${box_lines} * ${message_line_room}")
dos_block(box_cells "${box_lines} * ${box_width} * 2")
dos_block(box_fills ${box_lines})
math(EXPR box "${box_store} + ${box_cells} + ${box_fills}")
math(EXPR rotaplan_files "4 * ${short_file}")
dos_memory(ROTAPLAN STACK 2048 HEAP
           "work buffers" ${work_buffers} "menu heading" ${menu_heading}
           "menu options" ${menu_options} "message box" ${box} "files' table" ${file_table}
           "four files" ${rotaplan_files} "environment" ${environment})

# TIDYSWP: its three lists (drives, extensions, command lines) and the control file.
math(EXPR cleaner_lists "3 * ${string_list}")
dos_memory(TIDYSWP STACK 3072 HEAP
           "three lists" ${cleaner_lists} "work buffers" ${work_buffers}
           "control file" ${long_file} "files' table" ${file_table} "environment" ${environment})

# BOOTCHK: the data file's check: the menu heading and options, the kept messages, the data file
# and the start-up files after it, in its holes or beside them. For /C it starts BOOTCHKC with the
# environment's copy above, on a paragraph already.
dos_block(kept_block "${work_buffer_size} * ${kept_messages}")
dos_memory(BOOTCHK STACK 3072 HEAP
           "work buffers" ${work_buffers} "files' table" ${file_table} "environment" ${environment}
           "menu heading" ${menu_heading} "menu options" ${menu_options}
           "kept messages" ${kept_block} "data file" ${long_file} "start-up file" ${short_file})

# BOOTCHKC: the control file's check: the cleaner's three lists and its control file, read twice,
# one after the other.
math(EXPR control_files "2 * ${long_file}")
dos_memory(BOOTCHKC STACK 3072 HEAP
           "work buffers" ${work_buffers} "files' table" ${file_table} "environment" ${environment}
           "three lists" ${cleaner_lists} "control file twice" ${control_files})

# DISK keeps all it needs in .bss: the heap holds only the copy of the environment.
dos_memory(DISK STACK 3072 HEAP "environment" ${environment})
