// A stand-in terminal for the benchmarks. Linked statically, so that no loader runs between the
// execve and main: the first thing it does is read CLOCK_MONOTONIC and write the nanoseconds to
// the descriptor named by KESTROVA_BENCH_STAMP_FD. Then it waits to be ended, like a terminal.
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

int main() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* fd = getenv("KESTROVA_BENCH_STAMP_FD")) {
    const int64_t ns = int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
    if (write(atoi(fd), &ns, sizeof ns) != sizeof ns) return 1;
    close(atoi(fd));
  }
  for (;;) pause();
}
