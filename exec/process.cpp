#include "exec/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "exec/command_line.h"
#include "exec/errors.h"
#include "exec/path_search.h"
#include "exec/start_signals.h"

extern char** environ;

// The child is started with vfork and execve by hand rather than with g_spawn_async or
// posix_spawn. With the flags that leave descriptors, stdin, session and process group alone,
// GLib 2.74 still
//  - resets SIGHUP, SIGINT and SIGTERM to their defaults in the child, so a terminal started from
//    a program run under nohup would no longer ignore the hang-up;
//  - runs a file that execve refuses with ENOEXEC through /bin/sh instead of failing;
//  - reports every exec failure of its posix_spawn path as G_SPAWN_ERROR_FAILED with only a
//    translated message, so the errno for "Failed to execute" cannot be recovered.
// glibc 2.36's posix_spawn sets the C library's own two signals (32 and 33) to SIG_IGN in the
// child, which execve keeps, so every terminal would start with them ignored; and its one error
// number cannot tell a failed clone (EAGAIN, ENOMEM) from a failed execve.
// Everything the child needs is prepared before the fork; the child itself only calls
// sigaction, execve, write and _exit, which are async-signal-safe in a process that runs GTK's
// threads. vfork lets the child borrow this process's memory until its execve instead of copying
// every page table of a GTK program only for execve to throw the copy away, which cost several
// milliseconds, most of what Start took. The child writes nothing of that memory but errno and
// its own report, and the program installs no signal handler that could run there; its signal
// dispositions are its own (no CLONE_SIGHAND), so resetting them leaves this process alone.
// The child gets back the dispositions the program was started with: each signal that was
// default then and is ignored now (SIGPIPE, which gtk_init ignores) is default again, and one
// ignored then, as under nohup, stays ignored.

namespace {

// The signals to set back to their default in the child.
std::vector<int> SignalsToRestore() {
  std::vector<int> signals;
  const sigset_t& defaults = SignalsDefaultAtStart();
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&defaults, signal_number) != 1) continue;
    struct sigaction action {};
    if (sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
      signals.push_back(signal_number);
    }
  }
  return signals;
}

}  // namespace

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
  const std::vector<int> restore = SignalsToRestore();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;

  // The child writes its errno here when execve fails; a successful exec closes the write end,
  // so end-of-file without data means the program runs.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw ForkFailed();

  // vfork on purpose, see above (posix_spawn was tried and changes the child's signals); the
  // analyzers only know vfork's strict POSIX rules for the child.
  // NOLINTBEGIN(clang-analyzer-security.insecureAPI.vfork, clang-analyzer-unix.Vfork, bugprone-unsafe-functions)
  const pid_t pid = vfork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    throw ForkFailed();
  }
  if (pid == 0) {
    for (const int signal_number : restore) sigaction(signal_number, &default_action, nullptr);
    execve(path.c_str(), argv.data(), envp);
    const int error_number = errno;
    while (write(report[1], &error_number, sizeof error_number) < 0 && errno == EINTR) {
    }
    _exit(127);
  }
  // NOLINTEND(clang-analyzer-security.insecureAPI.vfork, clang-analyzer-unix.Vfork, bugprone-unsafe-functions)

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
  // Only the one process: the terminal shares the program's process group. A child that may
  // not be signalled (it changed its user) would never end on our account: let it go.
  if (kill(pid_, SIGTERM) != 0) return Release();
  // Right after SIGTERM a terminal is still alive, and one that ignores it would never end.
  if (Running() && kill(pid_, SIGKILL) != 0) return Release();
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

bool TProcess::WaitOnExit(std::chrono::milliseconds bound) {
  if (!Running()) return true;
  // The pidfd becomes readable when the child ends: an event to wait on, not a poll loop.
  // By number: glibc 2.36's <sys/pidfd.h> lacks the C linkage for C++.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd < 0) return !Running();
  pollfd ended{pidfd, POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + bound;
  int ready;
  do {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    ready = poll(&ended, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
  } while (ready < 0 && errno == EINTR);
  close(pidfd);
  return !Running();
}

void TProcess::Release() {
  if (!running_) return;
  running_ = false;
  // The pid stays ours until it is collected, so this wait cannot catch another process.
  std::thread([pid = pid_] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

void TProcess::Collect(int wait_status) {
  wait_status_ = wait_status;
  running_ = false;
}
