// Start and Abort through the real window, with a stand-in terminal or the real xterm.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "exec/script_file.h"
#include "tests/child_guard.h"
#include "tests/fake_bin.h"
#include "tests/gtk_test_util.h"
#include "tests/status_texts.h"
#include "tests/test_support.h"
#include "tests/window_fixture.h"
#include "toolkit/application.h"
#include "toolkit/message_box.h"
#include "ui/form_kestrova.h"

namespace {

using expected::kAbortStatus;
using expected::kStartedStatus;
using expected::kStartupStatus;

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
    "eval -- 'sudo snap refresh'\n"
    "echo\n"
    "echo Ende Skript Kestrova.sh - Danke für die Benutzung!\n";

class TerminalRunTest : public KestrovaWindowTest {
 protected:
  TerminalRunTest() {
    // chmod is recorded, then done for real.
    fake_.AddScript("chmod",
                    "echo \"$*\" >> \"$(dirname \"$0\")/chmod.calls\"\nexec /bin/chmod \"$@\"");
  }
  void Start() { Press(form_->BitBtnStart); }
  void Abort() { Press(form_->ButtonAbbruch); }
  bool StartEnabled() const { return form_->BitBtnStart.Enabled(); }
  bool AbortEnabled() const { return form_->ButtonAbbruch.Enabled(); }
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
  ASSERT_TRUE(WIFSIGNALED(form_->Process.ExitStatus()));
  // Ended by SIGTERM, which comes first; the SIGKILL right after does not change the cause.
  EXPECT_EQ(WTERMSIG(form_->Process.ExitStatus()), SIGTERM);
  EXPECT_EQ(Status(), kAbortStatus);
  EXPECT_TRUE(StartEnabled());
  EXPECT_FALSE(AbortEnabled());
}

// Start is no default button: Enter in the command field, where a user edits, runs nothing.
TEST_F(TerminalRunTest, EnterInTheCommandFieldStartsNothing) {
  fake_.AddTerminal("xterm", "stay");
  WaitForChmod(1);
  gtk_widget_grab_focus(form_->EditBefehl.Widget());
  ASSERT_EQ(gtk_window_get_focus(form_->Window()), form_->EditBefehl.Widget());
  for (const guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_ISO_Enter}) SendKey(form_->Window(), key);
  Pump(100);
  EXPECT_FALSE(fake_.Started("xterm"));
  EXPECT_FALSE(form_->Process.Running());
  EXPECT_EQ(ReadBytes(kScriptPath), "#!/bin/bash\n") << "the script keeps its start-up form";
  EXPECT_EQ(Status(), kStartupStatus);
  EXPECT_TRUE(StartEnabled());
  EXPECT_FALSE(AbortEnabled());
}

TEST_F(TerminalRunTest, StartWaitsForAModeChangeStillRunning) {
  // This chmod ends only once Start has written the run script (its command is "true"), so the
  // mode change is certainly still running when Start is pressed. Its code of its own tells its
  // end from the one before.
  fake_.AddScript("chmod",
                  "until grep -qx \"eval -- 'true'\" /tmp/Kestrova.sh; do sleep 0.01; done\n"
                  "/bin/chmod \"$@\"\nexit 42");
  fake_.AddTerminal("xterm", "stay");
  form_->EditBefehl.SetText("");
  AnswerNextDialog(nullptr, Respond(GTK_RESPONSE_OK));
  Start();  // the refusal starts a new mode change
  const pid_t mode_change = form_->Process.ProcessId();
  ChildGuard guard(mode_change);  // a mode change left waiting would outlive the test
  ASSERT_TRUE(form_->Process.Running());
  ASSERT_EQ(test_support::Comm(mode_change), "chmod");

  form_->EditBefehl.SetText("true");
  Start();
  EXPECT_TRUE(WIFEXITED(form_->Process.ExitStatus()) &&
              WEXITSTATUS(form_->Process.ExitStatus()) == 42)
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
    SeenDialog seen;
    AnswerNextDialog(&seen, Respond(GTK_RESPONSE_OK));
    Start();
    CancelPendingAnswers();
    EXPECT_FALSE(seen.found) << "refused with: " << seen.text;
    ASSERT_TRUE(PumpUntil([&] { return fake_.Started("xterm"); }));
    EXPECT_EQ(fake_.Script("xterm"),
              "#!/bin/bash\n"
              "# 03.10.2014 - Freiheit   ><>\n"
              "echo Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\n"
              "echo Befehl: '" +
                  command +
                  "'\n"
                  "echo\n"
                  "eval -- '" +
                  command +
                  "'\n"
                  "echo\n"
                  "echo Ende Skript Kestrova.sh - Danke für die Benutzung!\n");
    EXPECT_EQ(fake_.Read("xterm.ran"), "0") << "the script ran to its end";
    EXPECT_EQ(fake_.Read("xterm.out"),
              "Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\n"
              "Befehl: " +
                  command +
                  "\n"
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

// A missing chmod at creation shows the error box, and OK skips the rest of the creation: the
// status bar stays empty.
TEST(TerminalRunCreationTest, AMissingModeChangeLeavesTheStatusBarEmpty) {
  FakeBin no_chmod("");  // PATH holds nothing else
  SeenDialog seen;
  AnswerNextDialog(&seen, Respond(GTK_RESPONSE_OK));
  TApplication application;
  application.SetTitle("Kestrova");
  TFormKestrova* form = application.CreateForm<TFormKestrova>();
  EXPECT_EQ(seen.title, "Kestrova");
  EXPECT_EQ(seen.text, ErrorBox("Executable not found: \"chmod\"."));
  EXPECT_EQ(ReadBytes(kScriptPath), "#!/bin/bash\n") << "the start-up form came first";
  EXPECT_EQ(form->StatusBar.PanelText(0), "") << "the start-up message is not written";
  EXPECT_TRUE(form->BitBtnStart.Enabled());
}

// ---------------------------------------------------------------------------------------------
// Start on a /tmp of the test's own (a tmpfs in a mount namespace of the death test's child):
// one mounted noexec, one that is full. Each case prints what the window showed.

struct MountCase {
  const char* name;
  const char* options;  // of the tmpfs on /tmp
  unsigned long flags;
  const char* expected;  // what the child prints
};
void PrintTo(const MountCase& c, std::ostream* out) { *out << c.name; }

// A mount namespace of this process's own with a fresh tmpfs on /tmp; false when not allowed.
bool PrivateTmp(const MountCase& c) {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/tmp", "tmpfs", c.flags, c.options) == 0;
}

void Report(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s [%s]\n", what, text.c_str());
}

[[noreturn]] void StartOnPrivateTmp(const MountCase& c) {
  if (!PrivateTmp(c)) {
    std::fprintf(stderr, "no private /tmp\n");
    std::_Exit(2);
  }
  AnswerNextDialog(nullptr, [](GtkWidget* dialog) {
    const SeenDialog seen = Describe(dialog);
    Report(("box " + seen.title).c_str(), seen.text);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  });
  TApplication application;
  application.SetTitle("Kestrova");
  TFormKestrova* form = application.CreateForm<TFormKestrova>();
  ShowAndActivate(form->Window());
  form->Process.WaitOnExit();
  // Longer than the buffer, so that the write reaches the disk before the close.
  form->EditBefehl.SetText("echo ran " + std::string(300, 'x'));
  if (c.options == std::string("size=64k")) {
    // Full once the window is up: the start-up script could still be written.
    std::FILE* filler = std::fopen("/tmp/filler", "w");
    while (filler != nullptr && std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
    }
    if (filler != nullptr) std::fclose(filler);
  }
  gtk_button_clicked(GTK_BUTTON(form->BitBtnStart.Widget()));
  Report("status", form->StatusBar.PanelText(0));
  std::fprintf(stderr, "start %d abort %d terminal %d\n", form->BitBtnStart.Enabled(),
               form->ButtonAbbruch.Enabled(), form->Process.Running());
  if (form->Process.Running()) form->Process.Deactivate();
  std::_Exit(0);
}

class PrivateTmpStartDeathTest : public ::testing::TestWithParam<MountCase> {};

TEST_P(PrivateTmpStartDeathTest, StartReportsWhatStopsItInTheErrorBox) {
  const MountCase& c = GetParam();
  if (test_support::RunInChild([&] { return PrivateTmp(c) ? "yes" : "no"; }) != "yes") {
    GTEST_SKIP() << "no mount namespace with a tmpfs of its own here (needs root)";
  }
  EXPECT_EXIT(StartOnPrivateTmp(c), ::testing::ExitedWithCode(0), ::testing::Eq(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, PrivateTmpStartDeathTest,
    ::testing::Values(
        // The terminal would only say "Permission denied", and the window "Befehl gestartet".
        MountCase{"Noexec", "mode=1777", MS_NOEXEC,
                  "box Kestrova [Skript Kestrova.sh kann in /tmp nicht ausgeführt werden (/tmp ist "
                  "mit noexec eingehängt).\n\nPress OK to ignore and risk data corruption.\nPress "
                  "Abort to kill the program.]\n"
                  "status [Programm Kestrova gestartet. Die Voreinstellungen sind optimal!]\n"
                  "start 0 abort 1 terminal 0\n"},
        // A failed write is an error like any other, not the refusal that ends the program.
        MountCase{"DiskFull", "size=64k", 0,
                  "box Kestrova [Disk Full.\n\nPress OK to ignore and risk data corruption.\nPress "
                  "Abort to kill the program.]\n"
                  "status [Programm Kestrova gestartet. Die Voreinstellungen sind optimal!]\n"
                  "start 1 abort 0 terminal 0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A path that cannot be replaced ends the program with the notice, at creation or at Start, and
// no terminal runs what stands there. Each case runs in a death test's child.

constexpr uid_t kOtherUser = 41237;  // owns what stands at the path
constexpr uid_t kUser = 41238;       // runs the program
// Set for the death test's child, which runs the test's body again: it finds the stand-ins of
// the process that checks on PATH and must create nothing of its own.
constexpr char kChildMark[] = "KESTROVA_TEST_REFUSAL_CHILD";

struct RefusalCase {
  const char* name;
  bool directory;  // else another user's file
  bool at_start;   // taken once the window is up; else before it is created
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

void TakeThePath(bool directory) {
  std::filesystem::remove_all(kScriptPath);
  if (directory) {
    mkdir(kScriptPath, 0755);
  } else {
    test_support::WriteFile(kScriptPath, "echo the other user's script\n", 0755);
    lchown(kScriptPath, kOtherUser, kOtherUser);
  }
}

void BecomeTheUser() {
  if (!test_support::BecomeUser(kUser)) {
    std::fprintf(stderr, "cannot change user\n");
    std::_Exit(2);
  }
  // LeakSanitizer's check at exit attaches to this process, which the change made undumpable.
  prctl(PR_SET_DUMPABLE, 1);
}

[[noreturn]] void RunWithThePathTaken(const RefusalCase& c) {
  // The sticky /tmp stops another user's entry from being replaced only for an ordinary user.
  if (!c.at_start) TakeThePath(c.directory);
  if (!c.directory && !c.at_start) BecomeTheUser();
  AnswerNextDialog(nullptr, [](GtkWidget* dialog) {
    const SeenDialog seen = Describe(dialog);
    std::fprintf(stderr, "notice [%s] %s%s\n", seen.title.c_str(), seen.text.c_str(),
                 seen.type == GTK_MESSAGE_INFO ? "" : " (not an information)");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  });
  TApplication application;
  application.SetTitle("Kestrova");
  TFormKestrova* form = application.CreateForm<TFormKestrova>();
  if (c.at_start) {
    ShowAndActivate(form->Window());
    form->Process.WaitOnExit();
    TakeThePath(c.directory);
    if (!c.directory) BecomeTheUser();
    form->EditBefehl.SetText("echo started");
    gtk_button_clicked(GTK_BUTTON(form->BitBtnStart.Widget()));
  }
  std::fprintf(stderr, "carried on\n");
  // A terminal started here would hold the death test's pipe open.
  if (form->Process.Running()) form->Process.Deactivate();
  std::_Exit(3);
}

// What the process that checks sets up for its death test's child, which finds the stand-ins
// on PATH and the marks in its environment.
struct ForTheChild {
  ForTheChild() {
    fake.AddTerminal("xterm", "stay");
    chmod(fake.Dir().c_str(), 0777);  // the user may run and record the stand-in
  }
  FakeBin fake;
  // The child must create nothing of its own, and leaves the path to this process's guard.
  test_support::ScopedEnv mark{kChildMark, "1"};
  test_support::ScopedEnv no_guard{"KESTROVA_TESTS_NO_SCRIPT", "1"};
};

class ScriptRefusalDeathTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ScriptRefusalDeathTest, TheNoticeEndsTheProgramWithCodeZeroAndNoTerminalRuns) {
  const RefusalCase& c = GetParam();
  if (!c.directory && !test_support::CanActAsOtherUsers())
    GTEST_SKIP() << "acting as other users needs root";
  // The death test's child runs this body again: it goes straight to the statement, with the
  // stand-ins this process made.
  if (std::getenv(kChildMark) != nullptr) RunWithThePathTaken(c);
  const ForTheChild setup;
  // The notice comes last; a library of the other user's may have complained before it (a
  // stale font cache it cannot rewrite, in a fresh system).
  EXPECT_EXIT(RunWithThePathTaken(c), ::testing::ExitedWithCode(0),
              ::testing::EndsWith("notice [] Skript Kestrova.sh kann nicht anlegen werden! Bitte "
                            "Verzeichnisse und Rechte prüfen!\n"));
  const FakeBin& fake = setup.fake;
  ChildGuard terminal(fake.Started("xterm") ? fake.Pid("xterm") : 0, false);
  EXPECT_FALSE(fake.Started("xterm")) << "a terminal ran what stands at the path";

  struct stat st {};
  ASSERT_EQ(lstat(kScriptPath, &st), 0);
  if (c.directory) {
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(test_support::ListDir(kScriptPath), std::vector<std::string>{});
  } else {
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(ReadBytes(kScriptPath), "echo the other user's script\n");
  }
  for (const std::string& name : test_support::ListDir("/tmp")) {
    EXPECT_NE(name.rfind(".Kestrova.sh.", 0), 0u) << "a new text was left behind: " << name;
  }
  std::filesystem::remove_all(kScriptPath);
}

INSTANTIATE_TEST_SUITE_P(Paths, ScriptRefusalDeathTest,
                         ::testing::Values(RefusalCase{"ADirectoryAtCreation", true, false},
                                           RefusalCase{"ADirectoryAtStart", true, true},
                                           RefusalCase{"AnotherUsersFileAtCreation", false, false},
                                           RefusalCase{"AnotherUsersFileAtStart", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
