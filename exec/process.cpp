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
// glibc 2.36's posix_spawn, even with POSIX_SPAWN_SETSIGDEF and POSIX_SPAWN_SETSIGMASK, sets the
// C library's own two signals (32 and 33) to SIG_IGN in the child, which execve keeps, so every
// terminal and whatever it runs without glibc's start-up code (static or Go programs) would start
// with them ignored; and its one error number cannot tell a failed clone (EAGAIN, ENOMEM) from a
// failed execve, which the error box tells apart.
//
// vfork lets the child borrow this process's memory until its execve instead of copying every
// page table of a GTK program only for execve to throw the copy away, which cost several
// milliseconds. So the child must touch nothing it shares: everything it needs is made before it
// exists (the path, argv, envp, the dispositions to set back, the report it may send), and it
// runs only the small steps below, each async-signal-safe. Every signal stays blocked from just
// before the vfork until the child has set back the dispositions, so that no handler of this
// program can run in the child on borrowed memory; only then does the child take this thread's
// mask back and exec. Its dispositions are its own (no CLONE_SIGHAND): setting them leaves this
// process alone. A step that fails sends its step and errno through a close-on-exec pipe, so
// end-of-file without data means the program runs.
//
// The child gets back the dispositions the program was started with: each signal that was
// default then and is ignored or caught now (SIGPIPE, which gtk_init ignores) is default again,
// and one ignored then, as under nohup, stays ignored. That list is read once, at the first
// start: reading all 64 dispositions cost one system call each on every Start.

namespace {

// The dispositions the child sets back, each as the action it passes to sigaction.
struct SignalResets {
  int count = 0;
  int numbers[NSIG] = {};
  struct sigaction actions[NSIG] = {};
};

SignalResets ReadSignalResets() {
  SignalResets resets;
  const sigset_t& defaults = SignalsDefaultAtStart();
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction now {};
    // Not settable (SIGKILL, SIGSTOP, the C library's own): nothing to set back either.
    if (signal_number == SIGKILL || signal_number == SIGSTOP ||
        sigaction(signal_number, nullptr, &now) != 0) {
      continue;
    }
    const bool default_at_start = sigismember(&defaults, signal_number) == 1;
    const bool caught = now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
    const bool ignored_since = default_at_start && now.sa_handler == SIG_IGN;
    if (!caught && !ignored_since) continue;
    struct sigaction& action = resets.actions[resets.count];
    action.sa_handler = default_at_start ? SIG_DFL : SIG_IGN;
    sigemptyset(&action.sa_mask);
    resets.numbers[resets.count++] = signal_number;
  }
  return resets;
}

// Read at the first start, once the toolkit has made its own changes.
const SignalResets& SignalsToReset() {
  static const SignalResets resets = ReadSignalResets();
  return resets;
}

// What a failed child step sends back: its ChildStep and its errno.
using ChildReport = int[2];

// Everything the child uses, made before it exists. The child writes only `report`.
struct ChildPlan {
  const char* path;
  char* const* argv;
  char* const* envp;
  const SignalResets* resets;
  sigset_t mask;  // this thread's own, restored in the child just before its exec
  int report_fd;
  ChildReport report;
};

// The child's steps, async-signal-safe, with nothing on their own frames to share.

bool ResetSignals(const SignalResets& resets) {
  for (int i = 0; i < resets.count; ++i) {
    if (sigaction(resets.numbers[i], &resets.actions[i], nullptr) != 0) return false;
  }
  return true;
}

bool RestoreMask(const sigset_t& mask) { return sigprocmask(SIG_SETMASK, &mask, nullptr) == 0; }

[[noreturn]] void FailChildStep(ChildPlan& plan, ChildStep step) {
  plan.report[0] = static_cast<int>(step);
  plan.report[1] = errno;
  while (write(plan.report_fd, &plan.report, sizeof plan.report) < 0 && errno == EINTR) {
  }
  _exit(127);
}

[[noreturn]] void RunChild(ChildPlan& plan) {
  if (!ResetSignals(*plan.resets)) FailChildStep(plan, ChildStep::kResetSignals);
  if (!RestoreMask(plan.mask)) FailChildStep(plan, ChildStep::kRestoreMask);
  execve(plan.path, plan.argv, plan.envp);
  FailChildStep(plan, ChildStep::kExecute);
}

// vforks a child that runs `plan`, with every signal blocked around it. Returns its pid, or -1
// with errno set when the vfork failed. errno is otherwise left as it was: the child's is not
// this thread's.
pid_t Spawn(ChildPlan& plan) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &plan.mask);
  const int saved_errno = errno;
  // vfork on purpose, see above; the analyzers only know vfork's strict POSIX rules for the
  // child, which RunChild keeps in spirit: it calls only async-signal-safe functions and leaves
  // by execve or _exit.
  // NOLINTBEGIN(clang-analyzer-security.insecureAPI.vfork, clang-analyzer-unix.Vfork, bugprone-unsafe-functions)
  const pid_t pid = vfork();
  if (pid == 0) RunChild(plan);
  // NOLINTEND(clang-analyzer-security.insecureAPI.vfork, clang-analyzer-unix.Vfork, bugprone-unsafe-functions)
  const int vfork_errno = errno;
  pthread_sigmask(SIG_SETMASK, &plan.mask, nullptr);
  errno = pid < 0 ? vfork_errno : saved_errno;
  return pid;
}

// Reads the child's report: true and `report` filled when a step failed, false once its exec
// has closed the pipe.
bool ReadReport(int fd, ChildReport& report) {
  ssize_t got;
  do {
    got = read(fd, &report, sizeof report);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof report);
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

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw ForkFailed();
  ChildPlan plan{path.c_str(), argv.data(), environ, &SignalsToReset(), {}, report[1], {}};
  const pid_t pid = Spawn(plan);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    throw ForkFailed();
  }
  ChildReport failure{};
  const bool failed = ReadReport(report[0], failure);
  close(report[0]);

  pid_ = pid;
  running_ = true;
  if (failed) {
    // The child has already exited with 127; collect it so no zombie stays behind.
    WaitOnExit();
    throw ExecFailed(words[0], failure[1], static_cast<ChildStep>(failure[0]));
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
