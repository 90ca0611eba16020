// The process component: runs at most one child at a time, never waits for it unless asked to,
// and never signals anything but that one process.
#pragma once

#include <sys/types.h>

#include <string>

class TProcess {
 public:
  TProcess() = default;
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  ~TProcess() = default;  // a running child is left running

  void SetCommandLine(const std::string& command_line);
  const std::string& CommandLine() const { return command_line_; }

  // Collects the child without blocking if it has ended. No system call when none is counted.
  bool Running();
  // Starts the command line unless a child is still running. Throws Error: ExecutableNotFound,
  // ForkFailed, ExecFailed (the exec failure is reported back from the child).
  void Activate();
  // SIGTERM to the child, SIGKILL at once if it is still alive, then a blocking wait.
  void Deactivate();
  // Blocks until a running child has ended and collects it.
  void WaitOnExit();

  pid_t ProcessId() const { return pid_; }
  int ExitStatus() const { return wait_status_; }  // raw wait status of the last collected child

 private:
  void Collect(int wait_status);

  std::string command_line_;
  pid_t pid_ = 0;
  bool running_ = false;
  int wait_status_ = 0;
};
