#include "exec/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "exec/command_line.h"
#include "exec/errors.h"
#include "exec/path_search.h"

extern char** environ;

// The child is started with fork and execve by hand rather than with g_spawn_async. With the
// flags that leave descriptors, stdin, session and process group alone, GLib 2.74 still
//  - resets SIGHUP, SIGINT and SIGTERM to their defaults in the child, so a terminal started from
//    a program run under nohup would no longer ignore the hang-up;
//  - runs a file that execve refuses with ENOEXEC through /bin/sh instead of failing;
//  - reports every exec failure of its posix_spawn path as G_SPAWN_ERROR_FAILED with only a
//    translated message, so the errno for "Failed to execute" cannot be recovered.
// Everything the child needs is prepared before the fork; the child itself only calls execve,
// write and _exit, which are async-signal-safe in a process that runs GTK's threads.
// It is made with vfork: the child borrows this process's memory until its execve instead of
// copying every page table of a GTK program only for execve to throw the copy away, which cost
// several milliseconds, most of what Start took. The child writes nothing of that memory but
// errno and its own report, and the program installs no signal handler that could run there.

void TProcess::SetCommandLine(const std::string& command_line) {
  if (command_line != command_line_) command_line_ = command_line;
}

bool TProcess::Running() {
  if (!running_) return false;
  int wait_status = 0;
  pid_t result;
  do {
    result = waitpid(pid_, &wait_status, WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result == 0) return true;
  if (result == pid_) {
    Collect(wait_status);
  } else {
    // ECHILD: someone else collected it, and its pid may belong to another process by now.
    // Any other failure leaves nothing this component could wait for either.
    running_ = false;
  }
  return false;
}

void TProcess::Activate() {
  if (Running()) return;

  std::vector<std::string> words = SplitCommandLine(command_line_);
  if (words.empty()) throw ExecutableNotFound("");
  const std::string path = FindExecutable(words[0], std::getenv("PATH"));
  if (path.empty()) throw ExecutableNotFound(words[0]);

  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  char** const envp = environ;

  // The child writes its errno here when execve fails; a successful exec closes the write end,
  // so end-of-file without data means the program runs.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw ForkFailed();

  // vfork on purpose, see above; the analyzer only knows its strict POSIX rules for the child.
  // NOLINTBEGIN(clang-analyzer-security.insecureAPI.vfork, clang-analyzer-unix.Vfork)
  const pid_t pid = vfork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    throw ForkFailed();
  }
  if (pid == 0) {
    execve(path.c_str(), argv.data(), envp);
    const int error_number = errno;
    while (write(report[1], &error_number, sizeof error_number) < 0 && errno == EINTR) {
    }
    _exit(127);
  }
  // NOLINTEND(clang-analyzer-security.insecureAPI.vfork, clang-analyzer-unix.Vfork)

  close(report[1]);
  int error_number = 0;
  ssize_t got;
  do {
    got = read(report[0], &error_number, sizeof error_number);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  pid_ = pid;
  running_ = true;
  if (got == static_cast<ssize_t>(sizeof error_number)) {
    // The child has already exited with 127; collect it so no zombie stays behind.
    WaitOnExit();
    throw ExecFailed(words[0], error_number);
  }
}

void TProcess::Deactivate() {
  if (!Running()) return;
  // Only the one process: the terminal shares the program's process group.
  if (kill(pid_, SIGTERM) != 0) return;
  // Right after SIGTERM a terminal is still alive, and one that ignores it would never end.
  if (Running() && kill(pid_, SIGKILL) != 0) return;
  WaitOnExit();
}

void TProcess::WaitOnExit() {
  if (!running_) return;
  int wait_status = 0;
  pid_t result;
  do {
    result = waitpid(pid_, &wait_status, 0);
  } while (result < 0 && errno == EINTR);
  if (result == pid_) {
    Collect(wait_status);
  } else {
    running_ = false;  // ECHILD: already collected elsewhere
  }
}

void TProcess::Collect(int wait_status) {
  wait_status_ = wait_status;
  running_ = false;
}
