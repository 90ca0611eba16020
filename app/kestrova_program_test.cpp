// The real program as its own process, driven through the X server as a user would.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/child_guard.h"
#include "tests/fake_bin.h"
#include "tests/gtk_test_util.h"
#include "tests/test_support.h"

extern char** environ;

namespace {

using test_support::ShellOutput;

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

  const std::string window = ShellOutput(
      "timeout 20 xdotool search --sync --onlyvisible --name '^Kestrova   \\(V\\. 2024-11-11\\)$'");
  ASSERT_FALSE(window.empty()) << "the window appeared";
  // Positions in the window: the panel sits at (16, 0); click the middle of each control.
  auto click = [&](int left, int top, int width, int height) {
    RunShell("xdotool mousemove --window " + window + " " + std::to_string(16 + left + width / 2) +
             " " + std::to_string(top + height / 2) + " click 1");
  };
  click(24, 80, 208, 25);   // ButtonList
  click(80, 384, 112, 25);  // BitBtnStart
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
            "eval -- 'snap list --all'\n"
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

// The real program with `extra` added to this process's environment and its standard error
// kept in a file. Ends it (if still running) and collects it when the test ends, pass or fail.
class Program {
 public:
  explicit Program(const std::vector<std::string>& extra) {
    char pattern[] = "/tmp/kestrova-stderr-XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    stderr_path_ = pattern;
    const std::vector<std::string> current = CurrentEnvironment();
    std::vector<std::string> env;
    env.reserve(current.size() + extra.size());
    for (const std::string& e : current) {
      const std::string name = e.substr(0, e.find('=') + 1);
      bool replaced = false;
      for (const std::string& x : extra) replaced |= x.rfind(name, 0) == 0;
      if (!replaced) env.push_back(e);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_path_.c_str(), O_WRONLY | O_TRUNC, 0);
    char* argv[] = {const_cast<char*>("kestrova"), nullptr};
    if (posix_spawn(&pid_, KESTROVA_BINARY, &actions, nullptr, argv, envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    guard_.Reset(pid_);
  }
  ~Program() { unlink(stderr_path_.c_str()); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  // The program's main window, "" once the program has ended or after `timeout_ms`.
  std::string WaitForWindow(int timeout_ms, const std::string& display = "") {
    std::string window;
    PumpUntil(
        [&] {
          window = ShellOutput((display.empty() ? "" : "DISPLAY=" + display + " ") +
                               "xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                               " --name '^Kestrova   \\(V\\. 2024-11-11\\)$' 2>/dev/null");
          return !window.empty() || HasExited();
        },
        timeout_ms);
    return window;
  }
  bool HasExited() {
    if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) {
      exited_ = true;
      guard_.Collected();
    }
    return exited_;
  }
  std::string Stderr() const { return ReadBytes(stderr_path_); }

 private:
  pid_t pid_ = 0;
  bool exited_ = false;
  int status_ = 0;
  std::string stderr_path_;
  ChildGuard guard_;
};

// The error box bears the program's name: here the mode change at creation finds no chmod.
TEST(KestrovaProgramTest, TheErrorBoxIsTitledWithTheProgramsName) {
  Program program({"PATH=/nonexistent"});
  ASSERT_GT(program.Pid(), 0);
  std::string title;
  PumpUntil(
      [&] {
        const std::string box =
            ShellOutput("xdotool search --onlyvisible --pid " + std::to_string(program.Pid()) +
                        " 2>/dev/null | head -1");
        if (!box.empty()) title = ShellOutput("xdotool getwindowname " + box);
        return !title.empty() || program.HasExited();
      },
      20000);
  EXPECT_EQ(title, "Kestrova") << program.Stderr();
}

TEST(KestrovaProgramTest, TheWindowCarriesTheIconAlsoWithoutImageLoaders) {
  FakeBin fake;
  struct Case {
    const char* what{};
    std::vector<std::string> environment;
    std::string icon;  // what xprop says about _NET_WM_ICON
  } cases[] = {
      {"the embedded icon", {}, "Icon (32 x 32)"},
      // The picture is pixels in the program: it needs no loader module to decode it.
      {"no loader", {"GDK_PIXBUF_MODULE_FILE=/nonexistent"}, "Icon (32 x 32)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> environment = c.environment;
    environment.push_back("G_DEBUG=fatal-criticals");  // a CRITICAL ends the program
    Program program(environment);
    ASSERT_GT(program.Pid(), 0);
    const std::string window = program.WaitForWindow(20000);
    ASSERT_FALSE(window.empty()) << "the window appeared; stderr:\n" << program.Stderr();
    EXPECT_NE(ShellOutput("xprop -id " + window + " _NET_WM_ICON | head -c 200").find(c.icon),
              std::string::npos);
    // A CRITICAL before this point would have ended it.
    EXPECT_FALSE(program.HasExited());
    EXPECT_EQ(program.Stderr().find("CRITICAL"), std::string::npos) << program.Stderr();
  }
}

// An X server of the test's own, with openbox on it if asked: a window manager there changes
// nothing for the other tests. Both end with the test.
class PrivateDisplay {
 public:
  explicit PrivateDisplay(bool window_manager) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    server_ = Spawn(
        {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-noreset", "-nolisten", "tcp"},
        {});
    server_guard_.Reset(server_);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr || !window_manager) return;
    manager_ = Spawn({"openbox"}, {"DISPLAY=" + name_});
    manager_guard_.Reset(manager_);
    // It names itself on the root window before it manages windows, and a window mapped in
    // between stays unmanaged: it is ready once a fresh probe gets a frame.
    PumpUntil([&] { return !RootProperty("_NET_SUPPORTING_WM_CHECK").empty(); }, 10000);
    PumpUntil([&] { return ProbeIsFramed(); }, 10000);
  }
  // The window manager ends before its server (the guards in reverse order).
  ~PrivateDisplay() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& Name() const { return name_; }
  ::Display* X() const { return display_; }
  bool HasManager() const {
    return manager_ > 0 && !RootProperty("_NET_SUPPORTING_WM_CHECK").empty();
  }

  // Maps a small window and whether the window manager takes it into a frame of its own
  // within 200 ms.
  bool ProbeIsFramed() const {
    const Window probe =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display_, probe);
    const bool framed = PumpUntil(
        [&] {
          XSync(display_, False);
          Window root = 0, parent = 0;
          Window* children = nullptr;
          unsigned count = 0;
          if (XQueryTree(display_, probe, &root, &parent, &children, &count) == 0) return false;
          if (children != nullptr) XFree(children);
          return parent != root;
        },
        200);
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return framed;
  }

  // The child of the root that holds `window`: its frame under a window manager, else itself.
  Window TopLevelOf(Window window) const {
    for (;;) {
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return window;
      if (children != nullptr) XFree(children);
      if (parent == root) return window;
      window = parent;
    }
  }

  // Reserves `left` and `top` pixels of the screen for panels: without a window manager by
  // publishing the work area itself, under openbox through a dock window's struts, from which it
  // works the work area out.
  void ReservePanels(long left, long top) {
    std::vector<long> area = {left, top, 1280 - left, 1024 - top};
    if (manager_ <= 0) {
      XChangeProperty(display_, DefaultRootWindow(display_),
                      XInternAtom(display_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(area.data()), 4);
      XSync(display_, False);
      return;
    }
    const Window dock = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1280,
                                            static_cast<unsigned>(top), 0, 0, 0);
    Atom dock_type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display_, dock, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&dock_type), 1);
    long strut[] = {left, 0, top, 0};
    XChangeProperty(display_, dock, XInternAtom(display_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 4);
    XMapWindow(display_, dock);
    XSync(display_, False);
    // One work area per desktop; all alike.
    PumpUntil(
        [&] {
          const std::vector<long> published = RootProperty("_NET_WORKAREA");
          return published.size() >= 4 && std::equal(area.begin(), area.end(), published.begin());
        },
        10000);
  }

  // A 32-bit property of `window` (the root by default), empty when it is not set.
  std::vector<long> RootProperty(const char* name, Window window = 0) const {
    std::vector<long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window != 0 ? window : DefaultRootWindow(display_),
                           XInternAtom(display_, name, False), 0, 64, False, AnyPropertyType, &type,
                           &format, &count, &rest, &data) == Success &&
        format == 32) {
      const long* longs = reinterpret_cast<const long*>(data);
      values.assign(longs, longs + count);
    }
    if (data != nullptr) XFree(data);
    return values;
  }

 private:
  static pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
    std::vector<std::string> env = CurrentEnvironment();
    env.insert(env.begin(), extra.begin(), extra.end());  // the first of a name counts
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  pid_t server_ = 0;
  pid_t manager_ = 0;
  // Both may clean up after themselves.
  ChildGuard server_guard_{0, true, SIGTERM};
  ChildGuard manager_guard_{0, true, SIGTERM};
  std::string name_;
  ::Display* display_ = nullptr;
};

// What a second client sees of the screen's top-level windows (frames under a window manager):
// where each stood when it was first mapped, and where it went after that.
class MapWatch {
 public:
  struct Track {
    long x = 0, y = 0;  // where it stands now
    bool mapped = false;
    long mapped_x = 0, mapped_y = 0;
    std::vector<std::pair<long, long>> moves_after_map;
  };

  explicit MapWatch(::Display* display) : display_(display) {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }

  // Everything the server has told so far.
  const Track& Of(Window window) {
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.xany.send_event) continue;
      if (event.type == CreateNotify) {
        Arrived(event.xcreatewindow.window, event.xcreatewindow.x, event.xcreatewindow.y);
      } else if (event.type == ReparentNotify && event.xreparent.parent == Root()) {
        Arrived(event.xreparent.window, event.xreparent.x, event.xreparent.y);
      } else if (event.type == ConfigureNotify && event.xconfigure.event == Root()) {
        Track& track = tracks_[event.xconfigure.window];
        if (track.mapped && (track.x != event.xconfigure.x || track.y != event.xconfigure.y)) {
          track.moves_after_map.emplace_back(event.xconfigure.x, event.xconfigure.y);
        }
        track.x = event.xconfigure.x;
        track.y = event.xconfigure.y;
      } else if (event.type == MapNotify && event.xmap.event == Root()) {
        Track& track = tracks_[event.xmap.window];
        if (!track.mapped) {
          track.mapped = true;
          track.mapped_x = track.x;
          track.mapped_y = track.y;
        }
      }
    }
    return tracks_[window];
  }

 private:
  Window Root() const { return DefaultRootWindow(display_); }
  void Arrived(Window window, long x, long y) {
    Track& track = tracks_[window] = Track{};
    track.x = x;
    track.y = y;
  }

  ::Display* display_;
  std::map<Window, Track> tracks_;
};

struct Frame {
  long x = 0, y = 0, width = 0, height = 0;
};

// The frame of `window` as the window manager tells it (the client alone without one).
Frame FrameOf(const PrivateDisplay& display, Window window) {
  XSync(display.X(), False);
  std::vector<long> extents = display.RootProperty("_NET_FRAME_EXTENTS", window);
  if (extents.size() < 4) extents = {0, 0, 0, 0};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display.X(), window, DefaultRootWindow(display.X()), 0, 0, &x, &y, &child);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display.X(), window, &attributes);
  return {x - extents[0], y - extents[2], attributes.width + extents[0] + extents[1],
          attributes.height + extents[2] + extents[3]};
}

// That the window's frame reached (x, y), first showed there, and did not move on.
void ExpectMappedOnceAt(const PrivateDisplay& display, MapWatch& watch, Window window, long x,
                        long y) {
  Frame frame;
  EXPECT_TRUE(PumpUntil(
      [&] {
        frame = FrameOf(display, window);
        return frame.x == x && frame.y == y;
      },
      10000))
      << "frame at " << frame.x << "," << frame.y << " size " << frame.width << "x" << frame.height
      << ", expected at " << x << "," << y;
  Pump(300);  // a later move, if any, comes within this
  const MapWatch::Track& track = watch.Of(display.TopLevelOf(window));
  EXPECT_TRUE(track.mapped);
  EXPECT_EQ(track.mapped_x, x) << "where it first showed";
  EXPECT_EQ(track.mapped_y, y) << "where it first showed";
  EXPECT_TRUE(track.moves_after_map.empty())
      << "moved after it showed, first to " << track.moves_after_map.front().first << ","
      << track.moves_after_map.front().second;
}

TEST(KestrovaProgramTest, TheFramesAreCentredOnTheScreenInsideTheWorkAreaAndShowOnceThere) {
  FakeBin fake;
  struct Case {
    bool window_manager;
    long left_panel, top_panel;
    long x, y;  // where the main window's frame goes on the 1280x1024 screen; y -1: centred
  } cases[] = {
      {false, 0, 0, 193, 283},
      {false, 200, 100, 200, 283},  // the centre would reach under the left panel
      {true, 0, 0, 192, -1},
      {true, 200, 100, 200, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window_manager ? "openbox" : "no window manager") + ", panels " +
                 std::to_string(c.left_panel) + " left, " + std::to_string(c.top_panel) + " top");
    PrivateDisplay display(c.window_manager);
    ASSERT_NE(display.X(), nullptr);
    ASSERT_EQ(display.HasManager(), c.window_manager);
    if (c.left_panel > 0 || c.top_panel > 0) display.ReservePanels(c.left_panel, c.top_panel);
    MapWatch watch(display.X());
    Program program({"DISPLAY=" + display.Name()});
    const std::string window_id = program.WaitForWindow(20000, display.Name());
    ASSERT_FALSE(window_id.empty()) << program.Stderr();
    const Window window = std::stoul(window_id);
    long y = c.y;
    if (y < 0) {
      // The title bar's height follows the manager's theme and font, which differ between
      // releases: the frame it reports is what is centred.
      Frame framed;
      PumpUntil(
          [&] {
            framed = FrameOf(display, window);
            return framed.height > 458;
          },
          10000);
      EXPECT_GE(framed.height, 470) << "a frame with a title bar";
      EXPECT_LE(framed.height, 500) << "a frame with a title bar";
      y = (1024 - framed.height) / 2;
    }
    ExpectMappedOnceAt(display, watch, window, c.x, y);
    const Frame frame = FrameOf(display, window);
    EXPECT_EQ(frame.width == 894 && frame.height == 458, !c.window_manager)
        << "the client area is the whole window only without a window manager";

    // The notice for an empty command: its frame is centred on the screen too.
    const std::string on_display = "DISPLAY=" + display.Name() + " ";
    auto click = [&](int left, int top, int width, int height) {
      RunShell(on_display + "xdotool mousemove --window " + window_id + " " +
               std::to_string(16 + left + width / 2) + " " + std::to_string(top + height / 2) +
               " click 1");
    };
    click(80, 344, 640, 23);  // EditBefehl, its text all selected
    RunShell(on_display + "xdotool key BackSpace");
    click(80, 384, 112, 25);  // BitBtnStart
    const std::string notice_id = ShellOutput(
        on_display + "timeout 20 xdotool search --sync --onlyvisible --name '^Information$'");
    ASSERT_FALSE(notice_id.empty()) << "the notice appeared";
    const Window notice = std::stoul(notice_id);
    Frame box;
    PumpUntil(
        [&] {
          box = FrameOf(display, notice);
          return !c.window_manager || box.height > 0;
        },
        1000);
    ExpectMappedOnceAt(display, watch, notice, (1280 - box.width) / 2, (1024 - box.height) / 2);
  }
}

// The processes whose parent is `pid` (a program's terminals).
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  for (const std::string& name : test_support::ListDir("/proc")) {
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadBytes("/proc/" + name + "/stat");
    const auto close = stat.rfind(')');
    int parent = 0;
    if (close != std::string::npos &&
        std::sscanf(stat.c_str() + close + 1, " %*c %d", &parent) == 1 && parent == pid) {
      children.push_back(std::stoi(name));
    }
  }
  return children;
}

// Several windows of one user, on two X servers and under two spellings of each display, press
// Start within milliseconds of each other, each with a command of its own: each real xterm runs
// the command of the window that started it, once. They share the one script, so a window that
// replaced it before another window's terminal had read it would run its command twice and the
// other's never. The slow mode change keeps each Start waiting before its terminal starts.
TEST(KestrovaProgramTest, EveryWindowsTerminalRunsItsOwnCommandOnce) {
  const char* display_variable = std::getenv("DISPLAY");
  const std::string here = display_variable != nullptr ? display_variable : "";
  ASSERT_EQ(here.rfind(':', 0), 0u) << "a local display such as :5, not " << here;
  for (const char* chmod_body : {"exec /bin/chmod \"$@\"", "sleep 1.5; exec /bin/chmod \"$@\""}) {
    SCOPED_TRACE(chmod_body);
    FakeBin fake;  // the real xterm comes from PATH behind it
    fake.AddScript("chmod", chmod_body);
    PrivateDisplay other(false);
    ASSERT_NE(other.X(), nullptr);
    // Two windows on each server, the second reached through the server's other spelling where
    // this system's X library can open it so ("unix:N" may need a socket file that a private
    // /tmp does not hold); else through the same name again.
    const auto spelt_otherwise = [](const std::string& name, const std::string& spelling) {
      Display* probe = XOpenDisplay(spelling.c_str());
      if (probe == nullptr) {
        std::printf("not tried: the display spelt %s cannot be opened here\n", spelling.c_str());
        return name;
      }
      XCloseDisplay(probe);
      return spelling;
    };
    const std::vector<std::string> displays = {
        here, spelt_otherwise(here, "unix" + here + ".0"), other.Name(),
        spelt_otherwise(other.Name(), "unix" + other.Name())};
    std::vector<std::unique_ptr<Program>> programs;
    std::vector<std::string> windows;
    std::vector<std::unique_ptr<ChildGuard>> terminals;  // grandchildren: killed, not reaped
    for (const std::string& display : displays) {
      programs.push_back(std::make_unique<Program>(std::vector<std::string>{"DISPLAY=" + display}));
      // Of this program only: without --all, xdotool takes any window the name matches, and
      // Program::WaitForWindow would find the first program's.
      const std::string search =
          "DISPLAY=" + display + " xdotool search --all --onlyvisible --pid " +
          std::to_string(programs.back()->Pid()) + " --name '^Kestrova   \\(V\\. 2024-11-11\\)$'";
      std::string window;
      PumpUntil([&] { return !(window = ShellOutput(search)).empty(); }, 20000);
      ASSERT_FALSE(window.empty()) << display << ": " << programs.back()->Stderr();
      windows.push_back(window);
      ASSERT_EQ(windows.back().find('\n'), std::string::npos) << windows.back();
    }
    // Two windows a display, one above the other; the command field at (16 + 80, 344), 640 x 23:
    // select its text and type over it.
    for (size_t i = 0; i < displays.size(); ++i) {
      RunShell("DISPLAY=" + displays[i] + " xdotool windowmove --sync " + windows[i] + " 0 " +
               std::to_string(i % 2 * 520));
    }
    for (size_t i = 0; i < displays.size(); ++i) {
      // Without a window manager the keyboard goes where the X focus is, not under the pointer.
      RunShell("DISPLAY=" + displays[i] + " xdotool windowfocus --sync " + windows[i] +
               " mousemove --window " + windows[i] +
               " 400 355 click --repeat 3 --delay 80 1 type --delay 2 'echo ran >> " + fake.Dir() +
               "/window" + std::to_string(i) + "'");
    }
    // One pointer a display: its two clicks in one go, the two displays at once.
    std::string clicks;
    for (size_t i = 0; i < displays.size(); i += 2) {
      clicks += "DISPLAY=" + displays[i] + " xdotool mousemove --window " + windows[i] +
                " 152 396 click 1 mousemove --window " + windows[i + 1] + " 152 396 click 1 & ";
    }
    RunShell(clicks + "wait");
    const auto all_ran = [&] {
      for (size_t i = 0; i < displays.size(); ++i) {
        if (ReadBytes(fake.Dir() + "/window" + std::to_string(i)).empty()) return false;
      }
      return true;
    };
    EXPECT_TRUE(PumpUntil(all_ran, 30000));
    Pump(1000);  // time for a command to run a second time
    for (size_t i = 0; i < displays.size(); ++i) {
      EXPECT_EQ(ReadBytes(fake.Dir() + "/window" + std::to_string(i)), "ran\n")
          << "window " << i << " on " << displays[i] << "; its stderr: " << programs[i]->Stderr()
          << "; windows there: "
          << ShellOutput("DISPLAY=" + displays[i] +
                         " xdotool search --onlyvisible --name . getwindowname %@ 2>&1");
      for (const pid_t terminal : ChildrenOf(programs[i]->Pid())) {
        terminals.push_back(std::make_unique<ChildGuard>(terminal, false));
      }
    }
  }
}

}  // namespace
