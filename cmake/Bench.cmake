# The benchmarks (bench/, run by scripts/bench.sh). Off by default: they are not part of the tests.
option(KESTROVA_BENCH "Build the benchmarks" OFF)
if(KESTROVA_BENCH)
  find_package(X11 REQUIRED)
  # The bare window that Kestrova's start-up, memory and idle are measured against.
  add_executable(kestrova_baseline bench/baseline.cpp)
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
