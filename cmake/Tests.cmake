# Two test binaries: the pure one (exec/, res/, tests/) needs no display and runs without one;
# the window one (toolkit/, ui/, app/) initialises GTK. Each test is a CTest entry of its own with
# a timeout of its own. Those that create windows or touch /tmp/Kestrova.sh run only in a /tmp of
# their own (scripts/test.sh gives the whole run one; elsewhere they skip) and hold the resource
# lock kestrova_script: within one run that path is still one for all of them.
find_package(GTest REQUIRED)
include(GoogleTest)

# The one test-helper library.
file(GLOB test_support_sources CONFIGURE_DEPENDS tests/*.cpp)
list(FILTER test_support_sources EXCLUDE REGEX "(test_main|_test)\\.cpp$")
add_library(kestrova_test_support STATIC ${test_support_sources})
target_link_libraries(kestrova_test_support PRIVATE kestrova_warnings
                      PUBLIC exec PkgConfig::GTK GTest::gtest)
if(KESTROVA_GTK_VERSION EQUAL 3)
  # Clicks through the X server's test input (see tests/gtk_test_util.cpp).
  pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst)
  target_link_libraries(kestrova_test_support PUBLIC PkgConfig::XTST)
endif()
# A stand-in terminal that records how it was started (see the file).
add_executable(kestrova_fake_terminal tests/fakes/fake_terminal.cpp)
target_link_libraries(kestrova_fake_terminal PRIVATE kestrova_warnings)
target_compile_definitions(kestrova_test_support PUBLIC GLIB_DISABLE_DEPRECATION_WARNINGS
  KESTROVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KESTROVA_BINARY="$<TARGET_FILE:kestrova>"
  KESTROVA_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
  KESTROVA_FAKE_TERMINAL="$<TARGET_FILE:kestrova_fake_terminal>")

function(kestrova_test_binary name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} tests/test_main.cpp ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE kestrova_warnings kestrova_test_support
                        ${arg_LIBRARIES} GTest::gtest GTest::gmock)
  add_dependencies(${name} kestrova kestrova_fake_terminal)
endfunction()

# kestrova_discover(BINARY FILTER TIMEOUT [PROPERTIES...]): one CTest entry per test in FILTER.
function(kestrova_discover binary filter timeout)
  string(MAKE_C_IDENTIFIER "${filter}" suffix)
  gtest_discover_tests(${binary} TEST_FILTER "${filter}" TEST_LIST ${binary}_${suffix}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${timeout} ${ARGN})
endfunction()

# The entries that take seconds each (measured with ctest's timings): the soak, the real xterm,
# the real hint timers, real time-outs, the AT-SPI bus. They carry the label "slow", so that
# `ctest -LE slow` is a quick round while editing; scripts/test.sh and CI run every entry. A slow
# test left off these lists only makes that round longer.
set(kestrova_slow_unit_tests
  "ScriptLockTest.AWriteGivesUpWhileTheEarlierTerminalHasNotReadTheScript"
  ":ProcessTest.DeactivateReleasesAChildItMayNotSignal:ProcessTest.NoHandlerOfTheProgramRunsInAChild")
string(JOIN "" kestrova_slow_unit_tests ${kestrova_slow_unit_tests})
set(kestrova_slow_window_tests
  "SoakTest*:KestrovaProgramTest.EveryWindowsTerminalRunsItsOwnCommandOnce"
  ":KestrovaProgramTest.TheFramesAreCentredOnTheScreenInsideTheWorkAreaAndShowOnceThere"
  ":KestrovaProgramTest.AUserPicksAPresetStartsAbortsAndClosesTheWindow"
  ":FormKestrovaTest.GlidingFromHintToHintShowsEachHintAfterTheRestDelay"
  ":FormKestrovaTest.EveryEntryByAClickSelectsTheWholeTextAndLaterClicksPlaceTheCaret"
  ":FormKestrovaTest.AnInsertThatWouldNotFitIsRefusedWholeWithANotice"
  ":TooltipsTest.ShowsAfterTheRestDelayAndHidesAfterItsOwnDelay"
  ":TooltipsTest.AHintThatHidItselfShowsAgainWhenThePointerComesBack"
  ":PresetWorkflowTest.EachPresetRunsItsCommandOnce"
  ":PresetWorkflowTest.CleanUpRemovesEveryDisabledRevisionAndNothingElse"
  ":TerminalRunTest.TheRealXtermRunsTheCommandAndStaysOpenUntilAbort")
string(JOIN "" kestrova_slow_window_tests ${kestrova_slow_window_tests})

file(GLOB unit_sources CONFIGURE_DEPENDS exec/*_test.cpp res/*_test.cpp tests/*_test.cpp)
kestrova_test_binary(kestrova_unit_tests SOURCES ${unit_sources} LIBRARIES exec res)
set(kestrova_script_suites "ScriptFile*:RunScript*:ScriptDiskFull*:ScriptRefusal*:ScriptPathGuard*")
kestrova_discover(kestrova_unit_tests "${kestrova_script_suites}" 60
  RESOURCE_LOCK kestrova_script ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
kestrova_discover(kestrova_unit_tests "-${kestrova_script_suites}:${kestrova_slow_unit_tests}" 120
  ENVIRONMENT KESTROVA_TESTS_NO_SCRIPT=1 ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
kestrova_discover(kestrova_unit_tests "${kestrova_slow_unit_tests}" 120 LABELS slow
  ENVIRONMENT KESTROVA_TESTS_NO_SCRIPT=1 ENVIRONMENT_MODIFICATION "DISPLAY=unset:")

file(GLOB window_sources CONFIGURE_DEPENDS toolkit/*_test.cpp ui/*_test.cpp app/*_test.cpp)
kestrova_test_binary(kestrova_tests SOURCES ${window_sources} LIBRARIES ui res)
target_compile_definitions(kestrova_tests PRIVATE KESTROVA_TESTS_GTK)
# The soak runs a hundred cycles with the real xterm.
kestrova_discover(kestrova_tests "SoakTest*" 600 RESOURCE_LOCK kestrova_script LABELS slow)
kestrova_discover(kestrova_tests "-${kestrova_slow_window_tests}" 120 RESOURCE_LOCK kestrova_script)
kestrova_discover(kestrova_tests "${kestrova_slow_window_tests}:-SoakTest*" 120
  RESOURCE_LOCK kestrova_script LABELS slow)

# The window as a screen reader reads it: over AT-SPI, on a session and accessibility bus of the
# test's own. Run by Debian's python3, the one python3-gi belongs to (another may come first in
# PATH). The GTK 2 build loads the bridge as a module, GTK 3 has it built in.
add_test(NAME AccessibilityTest.ScreenReaderView
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/ui/accessibility_test.py $<TARGET_FILE:kestrova>
          $<TARGET_FILE:kestrova_fake_terminal> ${KESTROVA_GTK_VERSION}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(AccessibilityTest.ScreenReaderView PROPERTIES TIMEOUT 180
  RESOURCE_LOCK kestrova_script LABELS slow)
