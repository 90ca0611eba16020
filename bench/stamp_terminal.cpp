// A stand-in terminal for the benchmarks. Its first instructions after the execve read
// CLOCK_MONOTONIC and write the nanoseconds to the descriptor named by KESTROVA_BENCH_STAMP_FD;
// then it waits to be ended, like a terminal. On x86-64 it is built without the C library, so
// that no loader and no library start-up (about a millisecond here) stands between the execve
// and the stamp; elsewhere it falls back to an ordinary static program.
#include <sys/syscall.h>
#include <time.h>

#include <cstdint>

namespace {

// The descriptor number in "KESTROVA_BENCH_STAMP_FD=N", or -1.
int StampFd(char** envp) {
  static const char kName[] = "KESTROVA_BENCH_STAMP_FD=";
  for (; *envp != nullptr; ++envp) {
    const char* entry = *envp;
    int i = 0;
    while (kName[i] != '\0' && entry[i] == kName[i]) ++i;
    if (kName[i] != '\0') continue;
    int fd = 0;
    for (entry += i; *entry >= '0' && *entry <= '9'; ++entry) fd = fd * 10 + (*entry - '0');
    return fd;
  }
  return -1;
}

int64_t Nanoseconds(const timespec& now) { return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec; }

}  // namespace

#if defined(__x86_64__)

namespace {

long Call(long number, long a = 0, long b = 0, long c = 0) {
  long result;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(a), "S"(b), "d"(c)
               : "rcx", "r11", "memory");
  return result;
}

}  // namespace

// The kernel starts here with the stack holding argc, argv, NULL, envp, NULL.
extern "C" [[noreturn]] void StampMain(long* stack) {
  timespec now{};
  Call(SYS_clock_gettime, CLOCK_MONOTONIC, reinterpret_cast<long>(&now));
  const long argc = stack[0];
  char** envp = reinterpret_cast<char**>(stack + 1 + argc + 1);
  const int fd = StampFd(envp);
  if (fd >= 0) {
    const int64_t ns = Nanoseconds(now);
    Call(SYS_write, fd, reinterpret_cast<long>(&ns), sizeof ns);
    Call(SYS_close, fd);
  }
  for (;;) Call(SYS_pause);
}

asm(".globl _start\n"
    "_start:\n"
    "  mov %rsp, %rdi\n"
    "  and $-16, %rsp\n"
    "  call StampMain\n");

#else

#include <unistd.h>

extern char** environ;

int main() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int fd = StampFd(environ);
  if (fd >= 0) {
    const int64_t ns = Nanoseconds(now);
    if (write(fd, &ns, sizeof ns) != sizeof ns) return 1;
    close(fd);
  }
  for (;;) pause();
}

#endif
