#include "tests/child_guard.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "tests/fake_bin.h"

ChildGuard::~ChildGuard() {
  if (pid_ <= 0) return;
  if (!reap_) {
    // Not ours to collect: a gone or zombie process is left alone, since its pid may be reused.
    if (IsAlive(pid_)) kill(pid_, signal_);
    return;
  }
  // Only a child of ours not yet collected is signalled: until collected, its pid cannot have
  // been reused. One that someone else collected (ECHILD) is left alone.
  pid_t got;
  while ((got = waitpid(pid_, nullptr, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got != 0) return;
  kill(pid_, signal_);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}
