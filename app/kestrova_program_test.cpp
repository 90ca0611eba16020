// The real program as its own process, driven through the X server as a user would.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/child_guard.h"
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
  ChildGuard program_guard(program);  // ends the program and its terminals when a check fails
  ChildGuard first_guard(0, false);
  ChildGuard second_guard(0, false);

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
  first_guard.Reset(first);
  click(608, 384, 112, 25);  // ButtonAbbruch
  EXPECT_TRUE(PumpUntil([&] { return !IsAlive(first) && kill(first, 0) != 0; }, 5000))
      << "Abort ended and collected the terminal";

  // Start again, then close the window while the terminal runs: the terminal stays.
  unlink((fake.Dir() + "/xterm.started").c_str());
  click(80, 384, 112, 25);
  ASSERT_TRUE(PumpUntil([&] { return fake.Started("xterm"); }, 10000));
  const pid_t second = fake.Pid("xterm");
  second_guard.Reset(second);
  SendDeleteWindow(std::stoul(window));
  int status = 0;
  // Bounded, so that a window that does not close fails here instead of at the test's timeout.
  ASSERT_TRUE(PumpUntil([&] { return waitpid(program, &status, WNOHANG) == program; }, 10000))
      << "the program ended";
  program_guard.Collected();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(IsAlive(second)) << "closing the window leaves the terminal running";
}

}  // namespace
