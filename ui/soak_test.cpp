// Soak and faults: many Start/Abort cycles through the window's handlers, and terminals that
// ignore SIGTERM or have already ended at every step of Idle -> Running -> Idle.
// Nothing here is timed: what must not grow is children, descriptors and memory.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "exec/process.h"
#include "exec/script_file.h"
#include "tests/test_support.h"
#include "tests/fake_bin.h"
#include "tests/gtk_test_util.h"
#include "tests/status_texts.h"
#include "tests/window_fixture.h"
#include "toolkit/message_box.h"

namespace {

using expected::kAbortStatus;
using expected::kStartedStatus;
using expected::kStartupStatus;
using test_support::ChildStates;
using test_support::Comm;

// VmRSS of this process in KiB.
long ResidentKiB() {
  std::istringstream status(ReadBytes("/proc/self/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Everything GTK has queued: redraws of the status bar and buttons, idle handlers.
void DrainEvents() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

class SoakTest : public KestrovaWindowTest {
 protected:
  void SetUp() override {
    KestrovaWindowTest::SetUp();
    form_->Process.WaitOnExit();  // the creation's mode change
    form_->EditBefehl.SetText("true");
  }

  // One Start and one Abort through the handlers. `started` runs while the terminal is up;
  // `ended` judges the wait status Abort collected.
  ::testing::AssertionResult Cycle(const std::function<bool(pid_t)>& started,
                                   const std::function<bool(int)>& ended) {
    Press(form_->BitBtnStart);
    DrainEvents();
    const pid_t terminal = form_->Process.ProcessId();
    if (!form_->Process.Running() ||
        Status() != kStartedStatus ||
        form_->BitBtnStart.Enabled() || !form_->ButtonAbbruch.Enabled()) {
      return ::testing::AssertionFailure() << "not running after Start";
    }
    if (!started(terminal)) return ::testing::AssertionFailure() << "the terminal did not start";
    Press(form_->ButtonAbbruch);
    DrainEvents();
    if (form_->Process.Running() || !ended(form_->Process.ExitStatus()) ||
        Status() != kAbortStatus || !form_->BitBtnStart.Enabled() ||
        form_->ButtonAbbruch.Enabled()) {
      return ::testing::AssertionFailure()
             << "not back to idle after Abort (wait status " << form_->Process.ExitStatus() << ")";
    }
    return ::testing::AssertionSuccess();
  }

  // `warm_up` cycles fill GTK's and the allocator's caches; then `cycles` more must leave no
  // child, no descriptor and less than 1 MiB of resident memory behind.
  void Soak(int warm_up, int cycles, const std::function<bool(pid_t)>& started,
            const std::function<bool(int)>& ended) {
    for (int i = 0; i < warm_up; ++i) ASSERT_TRUE(Cycle(started, ended)) << "warm-up cycle " << i;
    const std::map<pid_t, char> children = ChildStates();
    const std::vector<std::string> descriptors = test_support::OpenDescriptors();
    const long resident = ResidentKiB();
    ASSERT_GT(resident, 0);

    for (int i = 0; i < cycles; ++i) ASSERT_TRUE(Cycle(started, ended)) << "cycle " << i;

    EXPECT_EQ(ChildStates(), children) << "a terminal was left uncollected";
    EXPECT_EQ(test_support::OpenDescriptors(), descriptors);
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed blocks in its quarantine and gives new pages shadow memory, so
    // there the resident size grows by design; its leak checker looks for lost memory instead.
    EXPECT_LT(ResidentKiB() - resident, 1024) << "KiB resident before: " << resident;
#endif
  }

  FakeBin fake_;
};

// Whether Abort's SIGTERM or SIGKILL ended the terminal.
bool KilledByAbort(int wait_status) {
  return WIFSIGNALED(wait_status) &&
         (WTERMSIG(wait_status) == SIGTERM || WTERMSIG(wait_status) == SIGKILL);
}

TEST_F(SoakTest, AThousandCyclesWithAStandInTerminalLeaveNothingBehind) {
  fake_.AddTerminal("xterm", "stay");
  // Activate returns once the stand-in has exec'd; Abort may catch it anywhere after that.
  Soak(20, 1000, [](pid_t terminal) { return Comm(terminal) == "xterm"; }, KilledByAbort);
}

TEST_F(SoakTest, AHundredCyclesWithTheRealXtermLeaveNothingBehind) {
  // The real xterm from PATH. Each is aborted once the script's shell has run the command,
  // which is as far as a user's quick Abort reaches: the command leaves a line in a file, which
  // stays there, where the shell itself may be gone again before any look could see it.
  const std::string marker = fake_.Dir() + "/ran";
  form_->EditBefehl.SetText("echo >> " + marker);
  size_t cycles_started = 0;
  const auto started = [&](pid_t terminal) {
    ++cycles_started;
    return Comm(terminal) == "xterm" &&
           PumpUntil([&] { return ReadBytes(marker).size() == cycles_started; }, 30000);
  };
  // xterm handles SIGTERM itself and may exit with status 15 before the SIGKILL arrives.
  const auto ended = [](int wait_status) {
    return KilledByAbort(wait_status) ||
           (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == SIGTERM);
  };
  Soak(3, 100, started, ended);
  EXPECT_EQ(ReadBytes(marker).size(), 103u) << "each terminal ran the command once";
}

// Each step of Idle -> Start -> Running -> Abort -> Idle, with a terminal that ignores SIGTERM
// and with one that has already ended by the time anything else happens.
class TerminalFaultTest : public KestrovaWindowTest,
                          public ::testing::WithParamInterface<const char*> {
 protected:
  bool IgnoresTerm() const { return std::string(GetParam()) == "ignore-term"; }

  // Children started since the test began (earlier tests may have left theirs).
  std::map<pid_t, char> NewChildren() const {
    std::map<pid_t, char> children = ChildStates();
    for (const auto& [pid, state] : earlier_children_) children.erase(pid);
    return children;
  }

  // Waits until the stand-in just started has recorded itself and, for "exit", has ended.
  ::testing::AssertionResult TerminalUp() {
    const pid_t terminal = form_->Process.ProcessId();
    if (!PumpUntil([&] { return fake_.Started("xterm") && fake_.Pid("xterm") == terminal; })) {
      return ::testing::AssertionFailure() << "the stand-in did not start";
    }
    const char state = IgnoresTerm() ? 'S' : 'Z';
    if (!PumpUntil([&] { return NewChildren()[terminal] == state; })) {
      return ::testing::AssertionFailure() << "the terminal is not in state " << state;
    }
    return ::testing::AssertionSuccess();
  }

  FakeBin fake_;
  const std::map<pid_t, char> earlier_children_ = ChildStates();
};

TEST_P(TerminalFaultTest, EveryStepOfTheStateTableHoldsItsState) {
  fake_.AddTerminal("xterm", GetParam());
  form_->Process.WaitOnExit();
  form_->EditBefehl.SetText("true");

  // NOLINTBEGIN(performance-enum-size): in the step table below a narrower type only moves the
  // padding, and the rows' fields stay in the order in which a step reads.
  enum class Held { kTerminal, kNothing, kModeChange };  // what the window's process holds
  enum class Collects { kNothing, kTerminal, kModeChange };  // what the step waits for
  // NOLINTEND(performance-enum-size)
  struct Step {
    const char* what{};
    std::function<void()> act;
    bool start_enabled{};
    std::string status;
    Held held{};
    Collects collects{};
  };
  const std::string find = "snap find kestrova";
  const Step steps[] = {
      {"Start in Idle", [&] { Press(form_->BitBtnStart); }, false, kStartedStatus,
       Held::kTerminal, Collects::kNothing},
      {"a preset button while Running", [&] { Press(form_->ButtonList); }, false,
       "Befehl \"snap list --all\" gewählt.", Held::kTerminal, Collects::kNothing},
      {"typing into a preset field while Running",
       [&] {
         gtk_entry_set_text(GTK_ENTRY(form_->EditFind.Widget()), find.c_str());
         PumpUntil([&] { return Status() == "Befehl \"snap find kestrova\" gewählt."; });
       },
       false, "Befehl \"snap find kestrova\" gewählt.", Held::kTerminal, Collects::kNothing},
      {"Abort while Running", [&] { Press(form_->ButtonAbbruch); }, true, kAbortStatus,
       Held::kNothing, Collects::kTerminal},
      {"a second Abort", [&] { Press(form_->ButtonAbbruch); }, true, kAbortStatus,
       Held::kNothing, Collects::kNothing},
      {"an empty command in Idle",
       [&] {
         form_->EditBefehl.SetText("");
         AnswerNextDialog(nullptr, Respond(GTK_RESPONSE_OK));
         Press(form_->BitBtnStart);
       },
       true, kStartupStatus, Held::kModeChange, Collects::kNothing},
      {"Start after the refusal",
       [&] {
         form_->EditBefehl.SetText("true");
         Press(form_->BitBtnStart);
       },
       false, kStartedStatus, Held::kTerminal, Collects::kModeChange},
      {"Abort again", [&] { Press(form_->ButtonAbbruch); }, true, kAbortStatus, Held::kNothing,
       Collects::kTerminal},
  };

  pid_t terminal = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    std::remove((fake_.Dir() + "/xterm.started").c_str());
    const pid_t held_before = form_->Process.ProcessId();
    const int status_before = form_->Process.ExitStatus();
    step.act();
    DrainEvents();
    EXPECT_EQ(form_->BitBtnStart.Enabled(), step.start_enabled);
    EXPECT_EQ(form_->ButtonAbbruch.Enabled(), !step.start_enabled);
    EXPECT_EQ(Status(), step.status);

    switch (step.held) {
      case Held::kTerminal:
        if (form_->Process.ProcessId() != held_before) {
          // Just started. The test must not ask the process whether it runs: that would collect
          // a terminal that has ended, which is what the next steps are about.
          terminal = form_->Process.ProcessId();
          ASSERT_TRUE(TerminalUp());
        } else {
          EXPECT_FALSE(fake_.Started("xterm")) << "a preset started another terminal";
        }
        EXPECT_EQ(NewChildren(), (std::map<pid_t, char>{{terminal, IgnoresTerm() ? 'S' : 'Z'}}))
            << "the one terminal, untouched";
        break;
      case Held::kNothing:
        EXPECT_TRUE(NewChildren().empty()) << "a child was left uncollected";
        break;
      case Held::kModeChange: {
        const pid_t mode_change = form_->Process.ProcessId();
        EXPECT_NE(mode_change, held_before);
        EXPECT_EQ(Comm(mode_change), "chmod") << "running or ended, but not yet collected";
        for (const auto& [pid, state] : NewChildren()) EXPECT_EQ(pid, mode_change);
        EXPECT_EQ(ReadBytes(kScriptPath), "#!/bin/bash\n");
        break;
      }
    }
    const int wait_status = form_->Process.ExitStatus();
    if (step.collects == Collects::kNothing) {
      EXPECT_EQ(wait_status, status_before) << "nothing was collected";
    } else if (step.collects == Collects::kModeChange) {
      EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) << wait_status;
    } else if (IgnoresTerm()) {
      ASSERT_TRUE(WIFSIGNALED(wait_status));
      EXPECT_EQ(WTERMSIG(wait_status), SIGKILL);
    } else {
      ASSERT_TRUE(WIFEXITED(wait_status)) << "an ended terminal is collected, not signalled";
      EXPECT_EQ(WEXITSTATUS(wait_status), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalFaultTest, ::testing::Values("ignore-term", "exit"),
                         [](const auto& info) {
                           return std::string(info.param) == "exit" ? "AlreadyEnded"
                                                                    : "IgnoresTerm";
                         });

}  // namespace
