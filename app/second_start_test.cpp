// Starting Kestrova while it runs: real programs on this display, driven through the X server.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_bin.h"
#include "tests/test_support.h"
#include "tests/gtk_test_util.h"

extern char** environ;

namespace {

using exec_test::ShellOutput;

constexpr uid_t kOtherUser = 65534;
constexpr char kTitlePattern[] = "'^Kestrova   \\(V\\. 2024-11-11\\)$'";

// A child of the test, ended with the test, pass or fail.
class Child {
 public:
  Child() = default;
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  static Child Kestrova() {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("kestrova"), nullptr};
    if (posix_spawn(&pid, KESTROVA_BINARY, nullptr, nullptr, argv, environ) != 0) pid = 0;
    return Child(pid);
  }

  pid_t Pid() const { return pid_; }
  // Its wait status once it ended, within `timeout_ms`.
  std::optional<int> WaitFor(int timeout_ms) {
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (ended < 0) return std::nullopt;
    pollfd ready{ended, POLLIN, 0};
    const bool done = poll(&ready, 1, timeout_ms) == 1;
    close(ended);
    int status = 0;
    if (!done || waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    pid_ = 0;
    return status;
  }

 private:
  pid_t pid_ = 0;
};

// A process the test did not start itself (a terminal of the program), ended with the test.
struct KillAtEnd {
  pid_t pid = 0;
  ~KillAtEnd() {
    if (pid > 0) kill(pid, SIGKILL);
  }
};

std::string WaitForKestrovaWindow() {
  return ShellOutput(std::string("timeout 20 xdotool search --sync --onlyvisible --name ") +
                kTitlePattern);
}

std::vector<std::string> KestrovaWindows() {
  std::vector<std::string> windows;
  const std::string found =
      ShellOutput(std::string("xdotool search --onlyvisible --name ") + kTitlePattern);
  for (std::string::size_type start = 0; start < found.size();) {
    auto end = found.find('\n', start);
    if (end == std::string::npos) end = found.size();
    windows.push_back(found.substr(start, end - start));
    start = end + 1;
  }
  return windows;
}

// Whether `upper` lies above `lower` among the root window's children.
bool IsStackedAbove(Window upper, Window lower) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  int upper_at = -1;
  int lower_at = -1;
  for (unsigned i = 0; i < count; ++i) {  // bottom to top
    if (children[i] == upper) upper_at = static_cast<int>(i);
    if (children[i] == lower) lower_at = static_cast<int>(i);
  }
  XFree(children);
  return upper_at >= 0 && lower_at >= 0 && upper_at > lower_at;
}

Window FocusedWindow() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), &focus, &revert);
  return focus;
}

pid_t ParentOf(pid_t pid) {
  const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  int parent = 0;
  std::sscanf(stat.c_str() + close + 1, " %*c %d", &parent);
  return parent;
}

bool Readable(int fd, int timeout_ms) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, timeout_ms) == 1;
}

TEST(SecondStartTest, BringsTheRunningWindowToTheFrontAndEndsWithZero) {
  FakeBin fake;  // PATH now starts with it, and the programs inherit that
  fake.AddTerminal("xterm", "run");
  fake.AddScript("snap", "echo \"$*\" >> '" + fake.Dir() + "/snap.runs'");
  Child first = Child::Kestrova();
  ASSERT_GT(first.Pid(), 0);
  const std::string window = WaitForKestrovaWindow();
  ASSERT_FALSE(window.empty()) << "the first window appeared";
  const Window kestrova = std::stoul(window);

  // Another window over it, as the user's other work would be.
  GtkWidget* cover = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(cover), 1280, 1024);
  gtk_window_move(GTK_WINDOW(cover), 0, 0);
  ShowAndActivate(GTK_WINDOW(cover));
  struct Destroy {
    explicit Destroy(GtkWidget* widget) : widget(widget) {}
    Destroy(const Destroy&) = delete;
    Destroy& operator=(const Destroy&) = delete;
    ~Destroy() { gtk_widget_destroy(widget); }
    GtkWidget* widget;
  } destroy_cover{cover};
  const Window covering = GDK_WINDOW_XID(gtk_widget_get_window(cover));
  ASSERT_TRUE(IsStackedAbove(covering, kestrova));
  ASSERT_EQ(FocusedWindow(), covering);

  Child second = Child::Kestrova();
  ASSERT_GT(second.Pid(), 0);
  const std::optional<int> status = second.WaitFor(20000);
  ASSERT_TRUE(status.has_value()) << "the second start ended";
  const int wait_status = status.value_or(-1);
  EXPECT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  // The first answers only once the X server has the request, so the order shows at once.
  EXPECT_TRUE(IsStackedAbove(kestrova, covering)) << "the running window came to the front";
  EXPECT_EQ(FocusedWindow(), kestrova);
  EXPECT_EQ(KestrovaWindows(), std::vector<std::string>{window});
  EXPECT_FALSE(first.WaitFor(0).has_value()) << "the first still runs";

  // Its Start runs the command once, in a terminal of its own. The panel sits at (16, 0).
  auto click = [&](int left, int top, int width, int height) {
    const std::string command = "xdotool mousemove --window " + window + " " +
                                std::to_string(16 + left + width / 2) + " " +
                                std::to_string(top + height / 2) + " click 1";
    ASSERT_EQ(system(command.c_str()), 0) << command;
  };
  click(24, 80, 208, 25);   // ButtonList
  click(80, 384, 112, 25);  // BitBtnStart
  // The stand-in terminal says it started once the script has run.
  ASSERT_TRUE(PumpUntil([&] { return fake.Started("xterm"); }, 20000));
  KillAtEnd terminal{fake.Pid("xterm")};
  EXPECT_EQ(ParentOf(terminal.pid), first.Pid());
  EXPECT_EQ(fake.Read("snap.runs"), "list --all\n");
}

// Another user holds the name and answers as Kestrova would: it is not told anything, and
// Kestrova comes up as usual.
TEST(SecondStartTest, ANameHeldByAnotherUserDoesNotEndTheProgram) {
  if (!exec_test::CanActAsOtherUsers()) GTEST_SKIP() << "needs root to start a process of another user";
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  // The name is written out here; it drops a screen number, which the test display has none of.
  ASSERT_EQ(std::string(display).find('.'), std::string::npos) << display;
  const std::string name =
      std::string(1, '\0') + "kestrova/" + std::to_string(geteuid()) + "/" + display;
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!exec_test::BecomeUser(kOtherUser)) _exit(2);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) _exit(3);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 8) != 0) {
      _exit(3);
    }
    (void)!write(report[1], "L", 1);
    for (;;) {
      const int connection = accept(listener, nullptr, nullptr);
      char buffer[64];
      const bool told = Readable(connection, 5000) && read(connection, buffer, sizeof buffer) > 0;
      (void)!write(report[1], told ? "R" : "E", 1);
      (void)!write(connection, "ok\n", 3);
      close(connection);
    }
  }
  Child squatter(pid);
  close(report[1]);
  struct Close {
    explicit Close(int fd) : fd(fd) {}
    Close(const Close&) = delete;
    Close& operator=(const Close&) = delete;
    ~Close() { close(fd); }
    int fd;
  } close_report{report[0]};
  char seen = 0;
  ASSERT_TRUE(Readable(report[0], 10000) && read(report[0], &seen, 1) == 1 && seen == 'L')
      << "the other user holds the name";

  Child program = Child::Kestrova();
  ASSERT_GT(program.Pid(), 0);
  ASSERT_TRUE(Readable(report[0], 20000) && read(report[0], &seen, 1) == 1);
  EXPECT_EQ(seen, 'E') << "the holder was told nothing";
  EXPECT_FALSE(WaitForKestrovaWindow().empty()) << "the window appeared";
  EXPECT_FALSE(program.WaitFor(0).has_value()) << "the program still runs";
}

}  // namespace
