// The process component: runs at most one child at a time, never waits for it unless asked to,
// and never signals anything but that one process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

class TProcess {
 public:
  TProcess() = default;
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  ~TProcess() = default;  // a running child is left running

  void SetCommandLine(const std::string& command_line);

  // Collects the child without blocking if it has ended. No system call when none is counted.
  bool Running();
  // Starts the command line unless a child is still running. Throws Error: ExecutableNotFound,
  // ForkFailed, ExecFailed. The child gets this process's descriptors, mask, environment and
  // directory, and the signal dispositions the program was started with (start_signals.h);
  // which of them the program has changed since is read once, at its first Activate.
  void Activate();
  // SIGTERM to the child, SIGKILL at once if it is still alive, then a blocking wait. A child
  // this process may not signal is released instead: no longer counted, collected when it ends.
  void Deactivate();
  // Blocks until a running child has ended and collects it.
  void WaitOnExit();
  // As WaitOnExit, but for at most `bound`; false when the child still runs then.
  bool WaitOnExit(std::chrono::milliseconds bound);
  // Stops counting the child without waiting for it; it is still collected when it ends.
  void Release();

  pid_t ProcessId() const { return pid_; }
  int ExitStatus() const { return wait_status_; }  // raw wait status of the last collected child

 private:
  void Collect(int wait_status);

  std::string command_line_;
  pid_t pid_ = 0;
  bool running_ = false;
  int wait_status_ = 0;
};
