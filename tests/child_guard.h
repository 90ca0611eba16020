// Ends a process that a test started, pass or fail: a test that fails before its own wait must
// not leave a child behind that holds the test runner's output pipe until its timeout.
#pragma once

#include <signal.h>
#include <sys/types.h>

class ChildGuard {
 public:
  // `reap`: `pid` is this process's child, killed and collected here unless it was collected
  // already (by the test or by the code under test).
  // Otherwise (a grandchild, such as the program's terminal) it is only killed while it lives.
  // `signal` ends it: SIGKILL unless it should clean up after itself (an X server, SIGTERM).
  explicit ChildGuard(pid_t pid = 0, bool reap = true, int signal = SIGKILL)
      : pid_(pid), reap_(reap), signal_(signal) {}
  ~ChildGuard();
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;

  void Reset(pid_t pid) { pid_ = pid; }
  // The test collected the child itself: its pid may be reused, so it is never signalled again.
  void Collected() { pid_ = 0; }

 private:
  pid_t pid_;
  bool reap_;
  int signal_;
};
