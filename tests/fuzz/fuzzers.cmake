# The fuzzers in the main build: built by clang in a project of their own under build/fuzz, and
# each run in the suite for a bounded number of inputs (its seed corpus first). Where clang++ with
# libFuzzer is missing, one test says so and is skipped; the g++ build is unaffected.
set(fuzz_names strings print_tagged text_file command scheduler cleaner batch)
# Inputs per fuzzer in the suite: a second or two each (bench/fuzz runs them long).
set(fuzz_runs_strings 6000)
set(fuzz_runs_print_tagged 6000)
set(fuzz_runs_text_file 2000)
set(fuzz_runs_command 3000)
set(fuzz_runs_scheduler 300)
set(fuzz_runs_cleaner 1500)
set(fuzz_runs_batch 1500)

find_program(FUZZ_CLANG clang++)
set(fuzz_ready OFF)
if(FUZZ_CLANG)
  set(probe ${CMAKE_BINARY_DIR}/fuzz_probe)
  file(WRITE ${probe}.cpp
       "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${FUZZ_CLANG} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(fuzz_ready ON)
  endif()
endif()

if(NOT fuzz_ready)
  message(STATUS "clang++ with libFuzzer not found: the fuzzers are skipped (tools/install-deps.sh installs them)")
  add_test(NAME fuzz.skipped
           COMMAND sh -c "echo 'fuzzers skipped: clang++ with libFuzzer (clang, libclang-rt-14-dev) not found'; exit 77")
  set_tests_properties(fuzz.skipped PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

include(ExternalProject)
ExternalProject_Add(fuzzers
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${FUZZ_CLANG} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD OFF)

foreach(name ${fuzz_names})
  add_test(NAME fuzz.${name}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzzer.sh ${CMAKE_BINARY_DIR}/fuzz/${name}_fuzzer
                   ${CMAKE_CURRENT_LIST_DIR}/corpus/${name} ${fuzz_runs_${name}})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 120)
endforeach()
add_test(NAME fuzz.broken_promise_kept
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/crash_kept.sh ${CMAKE_BINARY_DIR}/fuzz/promise_fuzzer)
set_tests_properties(fuzz.broken_promise_kept PROPERTIES TIMEOUT 120)
