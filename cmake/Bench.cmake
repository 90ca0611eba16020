# The benchmarks (bench/, run by scripts/bench.sh). Off by default: they are not part of the tests.
option(KESTROVA_BENCH "Build the benchmarks" OFF)
if(KESTROVA_BENCH)
  find_package(X11 REQUIRED)
  # The bare window that Kestrova's start-up, memory and idle are measured against, in the toolkit
  # the build uses (a build that names none is a GTK 2 one). It calls GTK alone; ui gives it the
  # window's texts (a header) and, through the toolkit, GTK's flags.
  if(NOT DEFINED KESTROVA_GTK_VERSION)
    set(KESTROVA_GTK_VERSION 2)
  endif()
  add_executable(kestrova_baseline bench/baseline_gtk${KESTROVA_GTK_VERSION}.cpp)
  target_link_libraries(kestrova_baseline PRIVATE kestrova_warnings ui)
  # Static and, on x86-64, without the C library: its first moment after execve is its own.
  add_executable(kestrova_bench_terminal bench/stamp_terminal.cpp)
  target_compile_options(kestrova_bench_terminal PRIVATE -fno-exceptions -fno-stack-protector
                         -fno-asynchronous-unwind-tables -fno-pie)
  target_link_options(kestrova_bench_terminal PRIVATE -static -no-pie)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    target_link_options(kestrova_bench_terminal PRIVATE -nostdlib)
  endif()
  add_executable(kestrova_bench bench/bench.cpp)
  target_link_libraries(kestrova_bench PRIVATE kestrova_warnings ui X11::X11)
  add_dependencies(kestrova_bench kestrova kestrova_baseline kestrova_bench_terminal)
endif()
