// Start and Abort through the real window, with a stand-in terminal or the real xterm.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <optional>

#include "exec/script_file.h"
#include "tests/fake_bin.h"
#include "tests/gtk_test_util.h"
#include "tests/window_fixture.h"
#include "toolkit/application.h"
#include "toolkit/message_box.h"
#include "ui/form_kestrova.h"

namespace {

// The status messages as the user reads them.
constexpr char kStartupStatus[] = "Programm Kestrova gestartet. Die Voreinstellungen sind optimal!";
constexpr char kStartedStatus[] =
    "Befehl gestartet. Gedrückte Maustaste im Terminal-Fenster hält Befehl an! Click auf x im "
    "Terminal-Fenster beendet Befehl!   ><>";
constexpr char kAbortStatus[] = "Ende / Abbruch angefordert.";

// The error box's text under a message.
std::string ErrorBox(const std::string& first_part) {
  return first_part +
         "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
}

constexpr char kRunForm[] =
    "#!/bin/bash\n"
    "# 03.10.2014 - Freiheit   ><>\n"
    "echo Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\n"
    "echo Befehl: 'sudo snap refresh'\n"
    "echo\n"
    "sudo snap refresh\n"
    "echo\n"
    "echo Ende Skript Kestrova.sh - Danke für die Benutzung!\n";

class TerminalRunTest : public KestrovaWindowTest {
 protected:
  TerminalRunTest() {
    // chmod is recorded, then done for real.
    fake_.AddScript("chmod", "echo \"$*\" >> \"$(dirname \"$0\")/chmod.calls\"\nexec /bin/chmod \"$@\"");
  }
  void Start() { Press(form_->BitBtnStart); }
  void Abort() { Press(form_->ButtonAbbruch); }
  bool StartEnabled() const { return form_->BitBtnStart.Enabled(); }
  bool AbortEnabled() const { return form_->ButtonAbbruch.Enabled(); }
  static std::string Comm(pid_t pid) {
    std::string comm = ReadBytes("/proc/" + std::to_string(pid) + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    return comm;
  }
  int ChmodCalls() const {
    std::string calls = fake_.Read("chmod.calls");
    return static_cast<int>(std::count(calls.begin(), calls.end(), '\n'));
  }
  void WaitForChmod(int calls) {
    ASSERT_TRUE(PumpUntil([&] { return ChmodCalls() >= calls; }));
    form_->Process.WaitOnExit();
  }

  FakeBin fake_;  // made before the window, so that its creation already finds the stand-ins
};

TEST_F(TerminalRunTest, CreationWritesTheStartupScriptAndMakesItExecutable) {
  WaitForChmod(1);
  EXPECT_EQ(fake_.Read("chmod.calls"), "700 /tmp/Kestrova.sh\n");
  EXPECT_EQ(ReadBytes(kScriptPath), "#!/bin/bash\n");
  struct stat st {};
  ASSERT_EQ(stat(kScriptPath, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(Status(), kStartupStatus);
  EXPECT_TRUE(StartEnabled());
  EXPECT_FALSE(AbortEnabled());
}

TEST_F(TerminalRunTest, StartRunsTheTerminalOnTheScriptAndAbortEndsIt) {
  fake_.AddTerminal("xterm", "stay");
  const std::vector<std::string> environment = CurrentEnvironment();
  Start();
  ASSERT_TRUE(PumpUntil([&] { return fake_.Started("xterm"); }));
  EXPECT_EQ(fake_.Argv("xterm"),
            (std::vector<std::string>{"xterm", "-hold", "-sb", "-right", "-geometry", "180x50",
                                      "-e", "/tmp/./Kestrova.sh"}));
  EXPECT_EQ(fake_.Environment("xterm"), environment);
  EXPECT_EQ(fake_.Script("xterm"), kRunForm);
  EXPECT_EQ(Status(), kStartedStatus);
  EXPECT_FALSE(StartEnabled());
  EXPECT_TRUE(AbortEnabled());
  EXPECT_EQ(gtk_window_get_focus(form_->Window()), nullptr)
      << "Start disabled itself, so no control holds the focus";

  pid_t terminal = fake_.Pid("xterm");
  Abort();
  EXPECT_FALSE(IsAlive(terminal));
  EXPECT_FALSE(form_->Process.Running());
  EXPECT_TRUE(WIFSIGNALED(form_->Process.ExitStatus()));
  EXPECT_EQ(Status(), kAbortStatus);
  EXPECT_TRUE(StartEnabled());
  EXPECT_FALSE(AbortEnabled());
}

TEST_F(TerminalRunTest, StartWaitsForAModeChangeStillRunning) {
  // This chmod ends only once Start has written the run script (its line 6 is "true"), so the
  // mode change is certainly still running when Start is pressed.
  fake_.AddScript("chmod",
                  "until grep -qx true /tmp/Kestrova.sh; do sleep 0.01; done\n"
                  "exec /bin/chmod \"$@\"");
  fake_.AddTerminal("xterm", "stay");
  form_->EditBefehl.SetText("");
  AnswerNextDialog(nullptr, Respond(GTK_RESPONSE_OK));
  Start();  // the refusal starts a new mode change
  const pid_t mode_change = form_->Process.ProcessId();
  ASSERT_TRUE(form_->Process.Running());
  ASSERT_EQ(Comm(mode_change), "chmod");

  form_->EditBefehl.SetText("true");
  Start();
  EXPECT_TRUE(WIFEXITED(form_->Process.ExitStatus()) &&
              WEXITSTATUS(form_->Process.ExitStatus()) == 0)
      << "the mode change ended and was collected before the terminal started: "
      << form_->Process.ExitStatus();
  EXPECT_NE(form_->Process.ProcessId(), mode_change);
  EXPECT_TRUE(PumpUntil([&] { return fake_.Started("xterm"); }));
  EXPECT_EQ(fake_.Pid("xterm"), form_->Process.ProcessId());
  EXPECT_TRUE(form_->Process.Running());
  EXPECT_EQ(Status(), kStartedStatus);
}

// What the user typed runs as typed, blanks included: only an empty field is refused.
TEST_F(TerminalRunTest, ACommandOfBlanksOnlyIsWrittenAndRun) {
  fake_.AddTerminal("xterm", "run");
  for (const std::string command : {"   ", " \t "}) {
    SCOPED_TRACE("[" + command + "]");
    std::remove((fake_.Dir() + "/xterm.started").c_str());
    form_->EditBefehl.SetText(command);
    Start();
    EXPECT_EQ(FindMessageDialog(), nullptr) << "no notice";
    ASSERT_TRUE(PumpUntil([&] { return fake_.Started("xterm"); }));
    EXPECT_EQ(fake_.Script("xterm"),
              "#!/bin/bash\n"
              "# 03.10.2014 - Freiheit   ><>\n"
              "echo Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\n"
              "echo Befehl: '" + command + "'\n"
              "echo\n" +
              command + "\n"
              "echo\n"
              "echo Ende Skript Kestrova.sh - Danke für die Benutzung!\n");
    EXPECT_EQ(fake_.Read("xterm.ran"), "0") << "the script ran to its end";
    EXPECT_EQ(fake_.Read("xterm.out"),
              "Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\n"
              "Befehl: " + command + "\n"
              "\n"
              "\n"
              "Ende Skript Kestrova.sh - Danke für die Benutzung!\n");
    EXPECT_EQ(Status(), kStartedStatus);
    Abort();
  }
}

TEST_F(TerminalRunTest, AnEmptyCommandIsRefusedAndTheStartupStateComesBack) {
  WaitForChmod(1);
  form_->EditBefehl.SetText("");
  ScriptFile.Rewrite();
  ScriptFile.WriteLine("echo an older, longer script");
  ScriptFile.Close();
  form_->StatusBar.SetPanelText(0, "something else");
  SeenDialog seen;
  AnswerNextDialog(&seen, Respond(GTK_RESPONSE_OK));
  Start();
  EXPECT_EQ(seen.title, "Information");
  EXPECT_EQ(seen.text, "Fehler: Kein Befehl eingegeben!");
  EXPECT_EQ(ReadBytes(kScriptPath), "#!/bin/bash\n");
  WaitForChmod(2);
  EXPECT_EQ(Status(), kStartupStatus);
  EXPECT_TRUE(StartEnabled());
  EXPECT_FALSE(AbortEnabled());
}

TEST_F(TerminalRunTest, AMissingTerminalIsReportedAndOnlyAbortLeadsOn) {
  WaitForChmod(1);
  FakeBin no_xterm("");  // PATH holds nothing else
  SeenDialog seen;
  AnswerNextDialog(&seen, Respond(GTK_RESPONSE_OK));
  Start();
  EXPECT_EQ(seen.title, "Kestrova");
  EXPECT_EQ(seen.text, ErrorBox("Executable not found: \"xterm\"."));
  EXPECT_EQ(ReadBytes(kScriptPath), kRunForm) << "written before the terminal is looked for";
  EXPECT_FALSE(StartEnabled());
  EXPECT_TRUE(AbortEnabled());
  EXPECT_EQ(Status(), kStartupStatus) << "unchanged";
  Abort();
  EXPECT_TRUE(StartEnabled());
  EXPECT_FALSE(AbortEnabled());
  EXPECT_EQ(Status(), kAbortStatus);
}

TEST_F(TerminalRunTest, ATerminalThatCannotBeExecutedIsReported) {
  WaitForChmod(1);
  fake_.AddScript("xterm", "exit 0");
  chmod((fake_.Dir() + "/xterm").c_str(), 0644);
  SeenDialog seen;
  AnswerNextDialog(&seen, Respond(GTK_RESPONSE_OK));
  Start();
  EXPECT_EQ(seen.text, ErrorBox("Failed to execute \"xterm\": Permission denied."));
  EXPECT_EQ(Status(), kStartupStatus) << "not reported as started";
  EXPECT_FALSE(form_->Process.Running());
  EXPECT_TRUE(AbortEnabled());
}

TEST_F(TerminalRunTest, AbortAfterTheUserClosedTheTerminalOnlyResets) {
  fake_.AddTerminal("xterm", "exit");
  Start();
  ASSERT_TRUE(PumpUntil([&] { return fake_.Started("xterm"); }));
  pid_t terminal = fake_.Pid("xterm");
  ASSERT_TRUE(PumpUntil([&] { return !IsAlive(terminal); }));
  EXPECT_FALSE(AbortEnabled() == StartEnabled());
  Abort();
  ASSERT_TRUE(WIFEXITED(form_->Process.ExitStatus())) << "collected, not signalled";
  EXPECT_EQ(WEXITSTATUS(form_->Process.ExitStatus()), 0);
  EXPECT_EQ(Status(), kAbortStatus);
  EXPECT_TRUE(StartEnabled());
}

TEST_F(TerminalRunTest, AbortKillsATerminalThatIgnoresTerm) {
  fake_.AddTerminal("xterm", "ignore-term");
  Start();
  ASSERT_TRUE(PumpUntil([&] { return fake_.Started("xterm"); }));
  pid_t terminal = fake_.Pid("xterm");
  Abort();
  EXPECT_FALSE(IsAlive(terminal));
  ASSERT_TRUE(WIFSIGNALED(form_->Process.ExitStatus()));
  EXPECT_EQ(WTERMSIG(form_->Process.ExitStatus()), SIGKILL);
}

TEST_F(TerminalRunTest, TheRealXtermRunsTheCommandAndStaysOpenUntilAbort) {
  FakeBin outside;  // a clean folder for the marker; the real xterm comes from PATH
  const std::string marker = outside.Dir() + "/marker";
  form_->EditBefehl.SetText("echo ran >> " + marker);
  Start();
  ASSERT_TRUE(PumpUntil([&] { return ReadBytes(marker) == "ran\n"; }, 15000))
      << "the terminal ran the command";
  Pump(500);
  EXPECT_TRUE(form_->Process.Running()) << "-hold keeps the terminal open";
  pid_t terminal = form_->Process.ProcessId();
  Abort();
  EXPECT_FALSE(IsAlive(terminal));
  EXPECT_FALSE(form_->Process.Running());
  EXPECT_EQ(ReadBytes(marker), "ran\n") << "ran exactly once";
}

}  // namespace
