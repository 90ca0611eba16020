#include "tests/child_guard.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "tests/fake_bin.h"

ChildGuard::~ChildGuard() {
  if (pid_ <= 0) return;
  if (!reap_) {
    // Not ours to collect: a gone or zombie process is left alone, since its pid may be reused.
    if (IsAlive(pid_)) kill(pid_, SIGKILL);
    return;
  }
  // Our child stays ours until collected, so its pid cannot have been reused.
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}
