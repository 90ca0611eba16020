#include "exec/process.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "exec/errors.h"
#include "tests/test_support.h"

extern char** environ;

namespace {

// What Activate fails with, or "(no failure)" when it starts something.
std::string ActivateFailure(TProcess& process) {
  try {
    process.Activate();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no failure)";
}

using test_support::Children;
using test_support::Comm;
using test_support::ListDir;
using test_support::ReadFile;
using test_support::ScopedEnv;
using test_support::TempDir;
using test_support::WaitUntil;
using test_support::WriteFile;

std::string ProcFile(pid_t pid, const char* name) {
  return ReadFile("/proc/" + std::to_string(pid) + "/" + name).value_or("");
}

// The lines of a /proc status file that start with `key`.
std::string StatusLine(const std::string& status, const std::string& key) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + ":", 0) == 0) return line;
  }
  return "";
}

bool Collected(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
}

// Descriptors a child inherits across execve: the ones without FD_CLOEXEC, by number and target.
std::set<std::string> InheritedDescriptors() {
  std::set<std::string> fds;
  for (const std::string& entry : test_support::OpenDescriptors()) {
    const int fd = std::stoi(entry);
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) fds.insert(entry);
  }
  return fds;
}

std::set<std::string> DescriptorsOf(pid_t pid) {
  std::set<std::string> fds;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  for (const std::string& name : ListDir(dir)) {
    char target[4096];
    const ssize_t length = readlink((dir + "/" + name).c_str(), target, sizeof target);
    fds.insert(name + " -> " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0));
  }
  return fds;
}

// Real programs under a PATH of the test's own, so that each name means one known file.
class ProcessTest : public testing::Test {
 protected:
  ProcessTest() : path_("PATH", (dir_ / "bin").c_str()) {}

  void SetUp() override {
    mkdir((dir_ / "bin").c_str(), 0755);
    for (const char* name : {"sleep", "sh", "bash", "true", "cat", "yes", "head", "setpriv"}) {
      const std::string real = std::filesystem::canonical(std::string("/bin/") + name);
      ASSERT_EQ(symlink(real.c_str(), (dir_ / ("bin/" + std::string(name))).c_str()), 0);
    }
  }

  void TearDown() override {
    if (process_.Running()) process_.Deactivate();
  }

  // Starts `command_line` and waits until the child has become `comm` (execve is done).
  pid_t Start(const std::string& command_line, const std::string& comm) {
    process_.SetCommandLine(command_line);
    process_.Activate();
    const pid_t pid = process_.ProcessId();
    EXPECT_TRUE(WaitUntil([&] { return Comm(pid) == comm; }))
        << command_line << " did not become " << comm;
    return pid;
  }

  TempDir dir_;
  ScopedEnv path_;
  TProcess process_;
};

TEST_F(ProcessTest, RunningCheckCollectsAChildThatEnded) {
  struct Case {
    const char* command_line{};
    std::function<bool(int)> status_ok;
  };
  const Case cases[] = {
      {"true", [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }},
      {"sh -c 'exit 3'", [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 3; }},
      {"sh -c \"kill -USR1 $$\"", [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGUSR1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command_line);
    process_.SetCommandLine(c.command_line);
    process_.Activate();
    const pid_t pid = process_.ProcessId();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return !process_.Running(); }));
    EXPECT_TRUE(Collected(pid)) << "a zombie is left";
    EXPECT_EQ(Children().count(pid), 0u);
    EXPECT_TRUE(c.status_ok(process_.ExitStatus())) << std::hex << process_.ExitStatus();
  }
}

TEST_F(ProcessTest, ActivateWhileAChildRunsStartsNothing) {
  const pid_t pid = Start("sleep 30", "sleep");
  EXPECT_TRUE(process_.Running());
  const std::set<pid_t> children = Children();
  EXPECT_EQ(children.count(pid), 1u);

  process_.SetCommandLine("sh -c 'echo started > " + (dir_ / "second") + "'");
  process_.Activate();
  EXPECT_EQ(process_.ProcessId(), pid);
  EXPECT_TRUE(process_.Running());
  EXPECT_EQ(Children(), children);

  // Once the first child is gone the same call starts the new command line.
  process_.Deactivate();
  process_.Activate();
  process_.WaitOnExit();
  EXPECT_NE(process_.ProcessId(), pid);
  EXPECT_EQ(ReadFile(dir_ / "second"), "started\n");
}

TEST_F(ProcessTest, DeactivateEndsTheChildEvenWhenItIgnoresTerm) {
  struct Case {
    const char* command_line;
    bool ignores_term;
  };
  const Case cases[] = {
      {"sleep 30", false},
      {"bash -c \"trap '' TERM; exec sleep 30\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command_line);
    const pid_t pid = Start(c.command_line, "sleep");
    const std::string ignored = StatusLine(ProcFile(pid, "status"), "SigIgn");
    ASSERT_EQ((std::stoull(ignored.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1,
              c.ignores_term ? 1u : 0u);

    process_.Deactivate();
    EXPECT_FALSE(process_.Running());
    EXPECT_TRUE(Collected(pid));
    ASSERT_TRUE(WIFSIGNALED(process_.ExitStatus()));
    // SIGTERM comes first, so a child that does not ignore it ends by it: the kernel keeps the
    // first fatal signal as the cause, whatever follows.
    EXPECT_EQ(WTERMSIG(process_.ExitStatus()), c.ignores_term ? SIGKILL : SIGTERM);
  }
}

TEST_F(ProcessTest, DeactivateWithoutARunningChildOnlyCollects) {
  process_.Deactivate();  // nothing started yet
  EXPECT_FALSE(process_.Running());

  process_.SetCommandLine("sh -c 'exit 5'");
  process_.Activate();
  const pid_t pid = process_.ProcessId();
  siginfo_t info{};
  // Ended, but left for the component to collect.
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
  process_.Deactivate();
  EXPECT_TRUE(Collected(pid));
  EXPECT_TRUE(WIFEXITED(process_.ExitStatus()));
  EXPECT_EQ(WEXITSTATUS(process_.ExitStatus()), 5);
  process_.Deactivate();
  EXPECT_EQ(WEXITSTATUS(process_.ExitStatus()), 5);
}

TEST_F(ProcessTest, StartAndAbortLeaveNoDescriptorOrChildBehind) {
  const std::vector<std::string> fds = test_support::OpenDescriptors();
  const std::set<pid_t> children = Children();
  Start("sleep 30", "sleep");
  process_.Deactivate();
  EXPECT_EQ(test_support::OpenDescriptors(), fds);
  EXPECT_EQ(Children(), children);
}

// The child starts as the program is: same descriptors, groups, signal state and directory.
TEST_F(ProcessTest, ChildInheritsTheProgramsStateUnchanged) {
  const int extra = open("/dev/null", O_RDONLY);  // inherited on purpose
  ASSERT_GE(extra, 0);
  sigset_t usr2, old_mask;
  sigemptyset(&usr2);
  sigaddset(&usr2, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &usr2, &old_mask);

  const std::string own_status = ReadFile("/proc/thread-self/status").value_or("");
  const std::set<std::string> inherited = InheritedDescriptors();
  const pid_t pid = Start("sleep 30", "sleep");
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  close(extra);

  const std::string status = ProcFile(pid, "status");
  EXPECT_EQ(StatusLine(status, "SigIgn"), StatusLine(own_status, "SigIgn"));
  EXPECT_EQ(StatusLine(status, "SigBlk"), StatusLine(own_status, "SigBlk"));
  // The dynamic loader opens and closes libraries for a moment after the exec, and it may not
  // have begun yet when Activate returns: only once sleep sleeps (state S) is it done.
  WaitUntil([&] {
    const std::string stat = ProcFile(pid, "stat");
    const size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && stat.compare(name_end, 3, ") S") == 0;
  });
  WaitUntil([&] { return DescriptorsOf(pid) == inherited; }, std::chrono::seconds(2));
  EXPECT_EQ(DescriptorsOf(pid), inherited);
  EXPECT_EQ(getpgid(pid), getpgrp());
  EXPECT_EQ(getsid(pid), getsid(0));
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd"),
            std::filesystem::current_path());
  process_.Deactivate();
}

void OnSignal(int) {}

// What the toolkit ignores for itself (gtk_init ignores SIGPIPE) is not the child's: a pipe in
// the terminal must end its writer. What the program was started ignoring (SIGHUP under nohup)
// stays ignored. The death test runs in this binary started anew, with SIGHUP ignored from the
// start.
TEST_F(ProcessTest, ChildStartsWithTheSignalDispositionsTheProgramStartedWith) {
  signal(SIGHUP, SIG_IGN);
  const std::string at_start = StatusLine(ReadFile("/proc/self/status").value_or(""), "SigIgn");
  ASSERT_EQ((std::stoull(at_start.substr(7), nullptr, 16) >> (SIGHUP - 1)) & 1, 1U) << at_start;
  EXPECT_EXIT(
      {
        signal(SIGPIPE, SIG_IGN);
        signal(SIGINT, SIG_IGN);
        signal(SIGHUP, OnSignal);  // a handler cannot cross the exec: back to ignored
        const pid_t pid = Start("sleep 30", "sleep");
        const std::string seen = StatusLine(ProcFile(pid, "status"), "SigIgn");
        process_.Deactivate();
        process_.SetCommandLine("sh -c '{ yes | head -1; } > " + (dir_ / "out") + " 2> " +
                                (dir_ / "err") + "'");
        process_.Activate();
        process_.WaitOnExit();
        const std::string out = ReadFile(dir_ / "out").value_or("?");
        const std::string err = ReadFile(dir_ / "err").value_or("?");
        std::fprintf(stderr, "child %s, at start %s; yes printed [%s] and said [%s]\n",
                     seen.c_str(), at_start.c_str(), out.c_str(), err.c_str());
        std::_Exit(seen == at_start && out == "y\n" && err.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  signal(SIGHUP, SIG_DFL);
}

pid_t program_pid = 0;
volatile sig_atomic_t handled_in_a_child = 0;
void NoteWhereHandled(int) {
  if (getpid() != program_pid) handled_in_a_child = 1;
}

// A handler of the program never runs in a child, which borrows the program's memory until its
// exec: a storm of signals to the process group reaches children between their vfork and exec.
// In this binary started anew, so that the handler is in place before the first start.
TEST_F(ProcessTest, NoHandlerOfTheProgramRunsInAChild) {
  EXPECT_EXIT(
      {
        setpgid(0, 0);  // the storm must not reach the test runner
        program_pid = getpid();
        struct sigaction action {};
        action.sa_handler = NoteWhereHandled;
        sigaction(SIGUSR1, &action, nullptr);
        std::atomic<bool> stop{false};
        std::thread storm([&stop] {
          while (!stop) kill(0, SIGUSR1);
        });
        process_.SetCommandLine("true");
        for (int i = 0; i < 300 && handled_in_a_child == 0; ++i) {
          process_.Activate();
          process_.WaitOnExit();
        }
        stop = true;
        storm.join();
        std::_Exit(handled_in_a_child == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Root without CAP_KILL may signal only processes of its own uid.
bool DropKillCapability() {
  if (prctl(PR_CAPBSET_DROP, CAP_KILL, 0, 0, 0) != 0) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned bit = 1U << (CAP_KILL % 32);
  data[CAP_KILL / 32].effective &= ~bit;
  data[CAP_KILL / 32].permitted &= ~bit;
  data[CAP_KILL / 32].inheritable &= ~bit;
  return syscall(SYS_capset, &header, data) == 0;
}

// A child that changed its user cannot be ended from here. Deactivate lets it go instead of
// counting it forever, so the next Activate starts at once, and it is still collected when it
// ends: no zombie stays.
TEST_F(ProcessTest, DeactivateReleasesAChildItMayNotSignal) {
  if (!test_support::CanActAsOtherUsers()) GTEST_SKIP() << "changing users needs root";
  const std::string report = test_support::RunInChild([this]() -> std::string {
    if (!DropKillCapability()) return "cannot drop CAP_KILL";
    const pid_t other =
        Start("setpriv --reuid=41237 --regid=41237 --clear-groups sleep 3", "sleep");
    process_.Deactivate();
    if (process_.Running()) return "still counted after Deactivate";
    if (ProcFile(other, "comm") != "sleep\n") return "the other user's child ended";
    const pid_t next = Start("sleep 30", "sleep");
    if (!process_.Running() || next == other) return "the next child did not start";
    process_.Deactivate();
    if (process_.Running()) return "the next child was not ended";
    // Once it ends by itself, its /proc entry goes only when it is collected.
    if (!WaitUntil([&] { return ProcFile(other, "stat").empty(); })) {
      return "the released child was not collected: " + ProcFile(other, "stat");
    }
    return "ok";
  });
  EXPECT_EQ(report, "ok");
}

TEST_F(ProcessTest, ChildGetsTheWordsAsWrittenAndTheUnchangedEnvironment) {
  ASSERT_EQ(symlink("bash", (dir_ / "bin/fakeprog").c_str()), 0);
  const ScopedEnv extra("KESTROVA_TEST_VALUE", "\xC3\xA4 b=c 'q'");
  const std::string script = "cat /proc/$$/cmdline > " + (dir_ / "argv") +
                             "; cat /proc/$$/environ > " + (dir_ / "env") + "; true";
  process_.SetCommandLine("fakeprog  -c '" + script + "'\t\"two  words\" x\"y z\"");
  std::string environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    environment += std::string(*entry) + '\0';

  process_.Activate();
  process_.WaitOnExit();
  EXPECT_EQ(ReadFile(dir_ / "argv"), std::string("fakeprog\0-c\0", 12) + script +
                                         std::string("\0two  words\0x\"y z\"\0", 19));
  EXPECT_EQ(ReadFile(dir_ / "env"), environment);
}

TEST_F(ProcessTest, MissingProgramStartsNothing) {
  struct Case {
    const char* path;
    const char* command_line;
    const char* text;
  };
  const std::string bin = dir_ / "bin";
  const std::string with_empty_entries = "::" + bin + ":";
  const Case cases[] = {
      {bin.c_str(), "xterm -hold -e /tmp/./Kestrova.sh", "Executable not found: \"xterm\""},
      {"", "sleep 1", "Executable not found: \"sleep\""},
      {nullptr, "sleep 1", "Executable not found: \"sleep\""},
      {with_empty_entries.c_str(), "'no such' x", "Executable not found: \"no such\""},
      {bin.c_str(), " \t ", "Executable not found: \"\""},
  };
  const std::set<pid_t> children = Children();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command_line);
    const ScopedEnv path("PATH", c.path);
    process_.SetCommandLine(c.command_line);
    EXPECT_EQ(ActivateFailure(process_), c.text);
    EXPECT_FALSE(process_.Running());
    EXPECT_EQ(Children(), children);
  }
}

// execve's own refusal comes back from the child, with the child's error number, and the child
// is collected.
TEST_F(ProcessTest, ProgramThatCannotBeExecutedIsReported) {
  struct Case {
    const char* content;
    mode_t mode;
    const char* text;
  };
  const Case cases[] = {
      {"#!/bin/sh\necho never\n", 0644, "Failed to execute \"prog\": Permission denied"},
      {"\x7f\x01\x02 not a program\necho never\n", 0755,
       "Failed to execute \"prog\": Exec format error"},
      {"echo never\n", 0755, "Failed to execute \"prog\": Exec format error"},
      {"#!/nonexistent/interpreter\n", 0755,
       "Failed to execute \"prog\": No such file or directory"},
  };
  const std::vector<std::string> fds = test_support::OpenDescriptors();
  const std::set<pid_t> children = Children();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(dir_ / "bin/prog", c.content, c.mode);
    process_.SetCommandLine("prog arg");
    errno = EDOM;  // whatever this thread's errno holds is not the child's reason
    EXPECT_EQ(ActivateFailure(process_), c.text);
    EXPECT_FALSE(process_.Running());
    EXPECT_EQ(Children(), children);
    EXPECT_EQ(test_support::OpenDescriptors(), fds);
  }
}

// As an ordinary user at the process limit (root ignores it) no fork succeeds. The refusal is
// reported and leaves no child and no descriptor behind, and the component works again once the
// limit allows.
TEST_F(ProcessTest, AFailedForkIsReportedLeavesNothingBehindAndTheNextActivateWorks) {
  if (!test_support::CanActAsOtherUsers()) GTEST_SKIP() << "acting as another user needs root";
  const std::string report = test_support::RunInChild([]() -> std::string {
    if (!test_support::BecomeUser(41236)) return "cannot change user";
    // This child is the user's one process; the hard limit leaves room to lift the soft one.
    const rlimit low{1, 16};
    if (setrlimit(RLIMIT_NPROC, &low) != 0) return "cannot set the limit";
    setenv("PATH", "/usr/bin:/bin", 1);
    const std::vector<std::string> descriptors = test_support::OpenDescriptors();
    TProcess process;
    process.SetCommandLine("sleep 30");
    std::string result = ActivateFailure(process);
    if (process.Running()) result += ", running";
    if (!Children().empty()) result += ", a child left";
    if (test_support::OpenDescriptors() != descriptors) result += ", descriptors changed";

    const rlimit lifted{16, 16};
    if (setrlimit(RLIMIT_NPROC, &lifted) != 0) return result + ", cannot lift the limit";
    process.Activate();
    if (!process.Running()) return result + ", not started after the limit was lifted";
    process.Deactivate();
    if (!WIFSIGNALED(process.ExitStatus())) result += ", not ended by Deactivate";
    return result;
  });
  EXPECT_EQ(report, "Failed to Fork process");
}

}  // namespace
