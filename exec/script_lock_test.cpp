#include "exec/script_lock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "exec/errors.h"
#include "tests/child_guard.h"
#include "tests/test_support.h"

namespace {

using test_support::TempDir;
using test_support::WriteFile;

// A stand-in terminal: after `delay`, `opens` opens of the script, then it stays.
pid_t Terminal(const std::string& script, const char* delay, int opens) {
  std::string body = std::string("sleep ") + delay + ";";
  for (int i = 0; i < opens; ++i) body += " cat '" + script + "' >/dev/null;";
  body += " exec sleep 30";
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with the window that started it
    execl("/bin/sh", "sh", "-c", body.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Another window of the same user, in a process of its own: takes the turn, hands it to a
// terminal, and gives it back as that window's event loop would. Reports "held" once it did.
pid_t HoldingWindow(const std::string& script, const char* delay, int opens, int report) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  TScriptLock lock;
  lock.Lock(script);
  lock.WatchOpens(script);
  const pid_t terminal = Terminal(script, delay, opens);
  lock.HandOver(terminal);
  if (write(report, "held", 4) != 4) _exit(1);
  const std::uint64_t number = lock.HandOverNumber();
  while (lock.Settle(number)) {
    pollfd ready{lock.Descriptor(), POLLIN, 0};
    poll(&ready, 1, -1);
  }
  kill(terminal, SIGKILL);
  pause();
  _exit(0);
}

// A later write of the user waits until the terminal of the earlier one has opened the script
// twice (its exec and its bash), or has ended without that.
TEST(ScriptLockTest, AWriteWaitsForTheEarlierTerminalToOpenTheScript) {
  struct Case {
    const char* name;
    int opens;
    bool ends;
  } cases[] = {{"opened twice", 2, false}, {"ended first", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string script = dir / "Kestrova.sh";
    WriteFile(script, "#!/bin/bash\n", 0700);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t window = HoldingWindow(script, c.ends ? "0.4; exit" : "0.4", c.opens, report[1]);
    const ChildGuard window_guard(window);
    char held[4];
    ASSERT_EQ(read(report[0], held, sizeof held), 4);
    const auto begin = std::chrono::steady_clock::now();
    TScriptLock lock;
    lock.Lock(script);
    const auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(waited, std::chrono::milliseconds(300)) << "did not wait for the terminal";
    EXPECT_LT(waited, TScriptLock::kBound) << "waited out its bound";
    EXPECT_TRUE(lock.Locked());
    lock.Unlock();
    close(report[0]);
    close(report[1]);
  }
}

// A terminal that has not read its script yet keeps the turn: a later write gives up after its
// bound with a text that says why, and writes nothing.
TEST(ScriptLockTest, AWriteGivesUpWhileTheEarlierTerminalHasNotReadTheScript) {
  TempDir dir;
  const std::string script = dir / "Kestrova.sh";
  WriteFile(script, "#!/bin/bash\n", 0700);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t window = HoldingWindow(script, "0", 1, report[1]);  // only its exec's open
  const ChildGuard window_guard(window);
  char held[4];
  ASSERT_EQ(read(report[0], held, sizeof held), 4);
  const auto begin = std::chrono::steady_clock::now();
  TScriptLock lock;
  try {
    lock.Lock(script);
    ADD_FAILURE() << "took the turn";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(),
                 "Skript Kestrova.sh wird noch vom Terminal-Fenster eines anderen Starts geöffnet. "
                 "Bitte erneut versuchen.");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - begin, TScriptLock::kBound);
  EXPECT_FALSE(lock.Locked());
  close(report[0]);
  close(report[1]);
}

}  // namespace
