# The test binary is registered in groups. Every group that creates the window or touches
# /tmp/Kestrova.sh takes the same resource lock: that path is one for the whole machine.
function(kestrova_test_group name filter)
  add_test(NAME ${name} COMMAND kestrova_tests --gtest_filter=${filter}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 ${ARGN})
endfunction()

set(kestrova_pure_suites "CommandLine*:PathSearch*:ShellQuote*:ErrorText*:IoError*:Icon*:SingleInstance*")
kestrova_test_group(unit "${kestrova_pure_suites}" ENVIRONMENT KESTROVA_TESTS_NO_SCRIPT=1)
kestrova_test_group(window "-${kestrova_pure_suites}" RESOURCE_LOCK kestrova_script)

# A stand-in terminal that records how it was started (see the file).
add_executable(kestrova_fake_terminal tests/fakes/fake_terminal.cpp)
add_dependencies(kestrova_tests kestrova_fake_terminal)
target_compile_definitions(kestrova_tests PRIVATE
  KESTROVA_FAKE_TERMINAL="$<TARGET_FILE:kestrova_fake_terminal>")
