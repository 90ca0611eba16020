// The real program as its own process, driven through the X server as a user would.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fake_bin.h"
#include "tests/gtk_test_util.h"

extern char** environ;

namespace {

// Runs a shell command and returns what it printed, without the final line feed.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void RunShell(const std::string& command) { ASSERT_EQ(system(command.c_str()), 0) << command; }

void SendDeleteWindow(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XCloseDisplay(display);
}

TEST(KestrovaProgramTest, AUserPicksAPresetStartsAbortsAndClosesTheWindow) {
  FakeBin fake;  // PATH now starts with it, and the program inherits that
  fake.AddTerminal("xterm", "stay");
  pid_t program = 0;
  char* argv[] = {const_cast<char*>("kestrova"), nullptr};
  ASSERT_EQ(posix_spawn(&program, KESTROVA_BINARY, nullptr, nullptr, argv, environ), 0);

  const std::string window = Output(
      "timeout 20 xdotool search --sync --onlyvisible --name '^Kestrova   \\(V\\. 2024-11-11\\)$'");
  ASSERT_FALSE(window.empty()) << "the window appeared";
  // Positions in the window: the panel sits at (16, 0); click the middle of each control.
  auto click = [&](int left, int top, int width, int height) {
    RunShell("xdotool mousemove --window " + window + " " + std::to_string(16 + left + width / 2) +
        " " + std::to_string(top + height / 2) + " click 1");
  };
  click(24, 80, 208, 25);    // ButtonList
  click(80, 384, 112, 25);   // BitBtnStart
  ASSERT_TRUE(PumpUntil([&] { return fake.Started("xterm"); }, 10000));
  EXPECT_EQ(fake.Argv("xterm"),
            (std::vector<std::string>{"xterm", "-hold", "-sb", "-right", "-geometry", "180x50",
                                      "-e", "/tmp/./Kestrova.sh"}));
  EXPECT_EQ(fake.Script("xterm"),
            "#!/bin/bash\n"
            "# 03.10.2014 - Freiheit   ><>\n"
            "echo Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\n"
            "echo Befehl: 'snap list --all'\n"
            "echo\n"
            "snap list --all\n"
            "echo\n"
            "echo Ende Skript Kestrova.sh - Danke für die Benutzung!\n");
  const pid_t first = fake.Pid("xterm");
  click(608, 384, 112, 25);  // ButtonAbbruch
  EXPECT_TRUE(PumpUntil([&] { return !IsAlive(first) && kill(first, 0) != 0; }, 5000))
      << "Abort ended and collected the terminal";

  // Start again, then close the window while the terminal runs: the terminal stays.
  unlink((fake.Dir() + "/xterm.started").c_str());
  click(80, 384, 112, 25);
  ASSERT_TRUE(PumpUntil([&] { return fake.Started("xterm"); }, 10000));
  const pid_t second = fake.Pid("xterm");
  SendDeleteWindow(std::stoul(window));
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(IsAlive(second)) << "closing the window leaves the terminal running";
  kill(second, SIGKILL);
}


// The real program with `extra` added to this process's environment and its standard error
// kept in a file. Ends it (if still running) and collects it when the test ends, pass or fail.
class Program {
 public:
  explicit Program(const std::vector<std::string>& extra) {
    char pattern[] = "/tmp/kestrova-stderr-XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    stderr_path_ = pattern;
    std::vector<std::string> env = CurrentEnvironment();
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_path_.c_str(), O_WRONLY | O_TRUNC, 0);
    char* argv[] = {const_cast<char*>("kestrova"), nullptr};
    if (posix_spawn(&pid_, KESTROVA_BINARY, &actions, nullptr, argv, envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    unlink(stderr_path_.c_str());
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  // The program's main window, "" once the program has ended or after `timeout_ms`.
  std::string WaitForWindow(int timeout_ms) {
    std::string window;
    PumpUntil([&] {
      window = Output("xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                      " --name '^Kestrova   \\(V\\. 2024-11-11\\)$' 2>/dev/null");
      return !window.empty() || HasExited();
    }, timeout_ms);
    return window;
  }
  bool HasExited() {
    if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
    return exited_;
  }
  // Waits for the end; the wait status.
  int Wait() {
    if (!exited_ && waitpid(pid_, &status_, 0) == pid_) exited_ = true;
    return status_;
  }
  std::string Stderr() const { return ReadBytes(stderr_path_); }

 private:
  pid_t pid_ = 0;
  bool exited_ = false;
  int status_ = 0;
  std::string stderr_path_;
};

TEST(KestrovaProgramTest, TheWindowCarriesTheIconAndStartsWithoutItWhenItCannotLoad) {
  FakeBin fake;
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    std::string icon;  // what xprop says about _NET_WM_ICON
  } cases[] = {
      {"the embedded icon", {}, "Icon (32 x 32)"},
      // Without its loader module the picture cannot be decoded, as with no descriptors left.
      {"no loader", {"GDK_PIXBUF_MODULE_FILE=/nonexistent"}, "not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> environment = c.environment;
    environment.push_back("G_DEBUG=fatal-criticals");  // a CRITICAL ends the program
    Program program(environment);
    ASSERT_GT(program.Pid(), 0);
    const std::string window = program.WaitForWindow(20000);
    ASSERT_FALSE(window.empty()) << "the window appeared; stderr:\n" << program.Stderr();
    EXPECT_NE(Output("xprop -id " + window + " _NET_WM_ICON | head -c 200").find(c.icon),
              std::string::npos);
    SendDeleteWindow(std::stoul(window));
    const int status = program.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(program.Stderr().find("CRITICAL"), std::string::npos) << program.Stderr();
  }
}

}  // namespace
