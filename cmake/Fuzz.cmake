# libFuzzer targets (fuzz/), built with clang++ by scripts/check-fuzz.sh in a directory of its
# own: cmake -DCMAKE_CXX_COMPILER=clang++ -DKESTROVA_FUZZ=ON. Each links only the sources it
# fuzzes, with AddressSanitizer and UBSan, so that a bad access counts as a crash too.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KESTROVA_FUZZ needs clang++, which brings libFuzzer")
endif()

set(kestrova_fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
function(kestrova_fuzz_target name)
  add_executable(${name} fuzz/${name}.cpp ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${kestrova_fuzz_flags})
  target_link_options(${name} PRIVATE ${kestrova_fuzz_flags})
endfunction()

kestrova_fuzz_target(command_line_fuzz exec/command_line.cpp)
kestrova_fuzz_target(shell_quote_fuzz exec/script_file.cpp exec/errors.cpp)
