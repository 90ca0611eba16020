// Measures Kestrova against bare yardsticks, side by side in one run, and prints one table:
//   start-up   exec to the first map of the main window, the program against the bare window
//              of its toolkit in the panel's font and colours (bench/baseline_gtk*.cpp),
//              alternating runs, medians; once more against the bare window in the theme's;
//   memory     peak resident set of each (ru_maxrss of the collected child);
//   idle       context switches of every thread and CPU time of an untouched window that has
//              the keyboard focus, as a window manager gives it, and no pointer over it;
//   Start      click on Start to the terminal's execve (the stand-in stamps its first moment),
//              against a bare vfork and execve of the same stand-in from this process;
//   Abort      click on Abort until the terminal is collected, against a bare kill and waitpid;
//   script     WriteRunScript for a command of 60,000 characters, against one write and rename.
// Above the table it names the toolkit and the machine's load, which stretches every clock.
// It writes /tmp/Kestrova.sh; scripts/bench.sh runs it with a /tmp of its own.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exec/script_file.h"
#include "toolkit/application.h"
#include "ui/form_kestrova.h"
#include "ui/texts.h"

extern char** environ;

namespace {

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "kestrova_bench: %s\n", what.c_str());
  std::exit(1);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first three fields of /proc/loadavg: the run queue over 1, 5 and 15 minutes.
std::string LoadAverage() {
  std::istringstream fields(ReadText("/proc/loadavg"));
  std::string one, five, fifteen;
  fields >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Collects every orphan that was handed to this process (it is a subreaper, see main).
void ReapOrphans() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// --- Programs under an X connection of our own -----------------------------------------------

class Watcher {
 public:
  Watcher() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) Fail("cannot open the X display");
    // A window that is gone before it is focused is no reason to stop.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window root = DefaultRootWindow(display_);
    // An untouched window: the pointer rests in a corner, over no control and no tooltip.
    XWarpPointer(display_, None, root, 0, 0, 0, 0, 0, 0);
    // Without a window manager every top-level window is a child of the root.
    XSelectInput(display_, root, SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~Watcher() { XCloseDisplay(display_); }

  // Throws away what earlier programs caused.
  void Drain() {
    XSync(display_, False);
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  // The moment the next ordinary (not override-redirect) top-level window is mapped, or 0.
  int64_t WaitForMap(int timeout_ms, Window* mapped = nullptr) {
    const int64_t deadline = NowNs() + int64_t{timeout_ms} * 1000000;
    for (;;) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect) {
          if (mapped != nullptr) *mapped = event.xmap.window;
          return NowNs();
        }
      }
      const int64_t left = deadline - NowNs();
      if (left <= 0) return 0;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left / 1000000) + 1);
    }
  }

  // What a window manager does for a new window: it gets the keyboard focus.
  void Focus(Window window) {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }

  // Lets `ms` pass while keeping the connection read.
  void Idle(int ms) {
    const int64_t deadline = NowNs() + int64_t{ms} * 1000000;
    for (int64_t left; (left = deadline - NowNs()) > 0;) {
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left / 1000000) + 1);
      Drain();
    }
  }

 private:
  Display* display_;
};

// Starts `words` (the first one looked up in PATH) with its output thrown away.
pid_t Spawn(const std::vector<std::string>& words) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) Fail("cannot start " + words[0] + ": " + std::strerror(error));
  return pid;
}

pid_t Spawn(const std::string& program, const char* argument = nullptr) {
  std::vector<std::string> words{program};
  if (argument != nullptr) words.emplace_back(argument);
  return Spawn(words);
}

// Ends a program and returns its peak resident set in KiB.
long EndAndMeasure(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  ReapOrphans();
  return usage.ru_maxrss;
}

struct StartupRun {
  double map_ms;
  long peak_kib;
};

StartupRun StartOnce(Watcher& watcher, const std::string& program,
                     const char* argument = nullptr) {
  watcher.Drain();
  const int64_t before = NowNs();
  const pid_t pid = Spawn(program, argument);
  const int64_t mapped = watcher.WaitForMap(20000);
  if (mapped == 0) Fail(program + " mapped no window");
  watcher.Idle(400);  // the first drawing belongs to the peak
  return {Ms(mapped - before), EndAndMeasure(pid)};
}

// Context switches and CPU time of every thread of a process.
struct Activity {
  long switches = 0;
  int64_t cpu_ns = 0;
  int threads = 0;
};

Activity Sample(pid_t pid) {
  Activity activity;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  GDir* dir = g_dir_open(tasks.c_str(), 0, nullptr);
  if (dir == nullptr) Fail("cannot read " + tasks);
  while (const char* task = g_dir_read_name(dir)) {
    ++activity.threads;
    std::istringstream status(ReadText(tasks + "/" + task + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        activity.switches += std::stol(line.substr(line.find(':') + 1));
      }
    }
    std::istringstream schedstat(ReadText(tasks + "/" + task + "/schedstat"));
    int64_t on_cpu = 0;
    schedstat >> on_cpu;
    activity.cpu_ns += on_cpu;
  }
  g_dir_close(dir);
  return activity;
}

// The instructions a program runs until its window is mapped and drawn, counted by callgrind,
// which unlike a clock gives the same figure on a busy machine. 0 without valgrind.
double CountInstructions(Watcher& watcher, const std::string& program, const char* argument) {
  const std::string out = "/tmp/kestrova-bench.callgrind";
  std::vector<std::string> words{"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                                 program};
  if (argument != nullptr) words.emplace_back(argument);
  watcher.Drain();
  const pid_t pid = Spawn(words);
  if (watcher.WaitForMap(120000) == 0) {
    EndAndMeasure(pid);
    return 0;
  }
  watcher.Idle(3000);  // the first drawing, slowed down by the count
  EndAndMeasure(pid);  // callgrind writes its totals when the program is ended
  std::istringstream profile(ReadText(out));
  unlink(out.c_str());
  for (std::string line; std::getline(profile, line);) {
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
      return std::stod(line.substr(line.find(':') + 1));
    }
  }
  return 0;
}

struct IdleRun {
  long switches;
  double cpu_ms;
  int threads;
};

IdleRun IdleOnce(Watcher& watcher, const std::string& program, int seconds) {
  watcher.Drain();
  const pid_t pid = Spawn(program);
  Window window = 0;
  if (watcher.WaitForMap(20000, &window) == 0) Fail(program + " mapped no window");
  watcher.Focus(window);
  watcher.Idle(2000);  // start-up, first drawing and focusing are over
  const Activity before = Sample(pid);
  watcher.Idle(seconds * 1000);
  const Activity after = Sample(pid);
  EndAndMeasure(pid);
  return {after.switches - before.switches, Ms(after.cpu_ns - before.cpu_ns), after.threads};
}

// --- The window in this process -----------------------------------------------------------------

void DrainGtk() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// The stand-in's stamp: it arrives on `fd` once the terminal runs.
int64_t ReadStamp(int fd) {
  int64_t stamp = 0;
  size_t got = 0;
  while (got < sizeof stamp) {
    const ssize_t n = read(fd, reinterpret_cast<char*>(&stamp) + got, sizeof stamp - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("the stand-in terminal sent no stamp");
    got += static_cast<size_t>(n);
  }
  return stamp;
}

// vfork and execve, nothing else; a function of its own, so that the child shares no frame with
// anything that lives on.
[[gnu::noinline]] pid_t BareStart(const char* terminal) {
  static char name[] = "xterm";
  static char* argv[] = {name, nullptr};
  const pid_t pid = vfork();
  if (pid == 0) {
    execve(terminal, argv, environ);
    _exit(127);
  }
  return pid;
}

struct Cycles {
  std::vector<double> start_ms, abort_ms, bare_start_ms, bare_abort_ms;
};

Cycles StartAndAbort(TFormKestrova& form, const std::string& terminal_dir,
                     const std::string& terminal, int cycles) {
  // The stand-in answers to the name xterm in a folder in front of PATH, and reports on a pipe
  // whose write end it inherits.
  const std::string path = terminal_dir + ":" + (getenv("PATH") ? getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);
  int stamps[2];
  if (pipe(stamps) != 0) Fail("pipe failed");
  fcntl(stamps[0], F_SETFD, FD_CLOEXEC);
  setenv("KESTROVA_BENCH_STAMP_FD", std::to_string(stamps[1]).c_str(), 1);

  form.Process.WaitOnExit();  // the creation's mode change
  form.EditBefehl.SetText("true");
  DrainGtk();
  Cycles result;
  const int warm_up = 10;
  for (int i = 0; i < warm_up + cycles; ++i) {
    const int64_t click = NowNs();
    gtk_button_clicked(GTK_BUTTON(form.BitBtnStart.Widget()));
    const int64_t exec = ReadStamp(stamps[0]);
    if (!form.Process.Running()) Fail("Start started no terminal");
    DrainGtk();
    const int64_t abort_click = NowNs();
    gtk_button_clicked(GTK_BUTTON(form.ButtonAbbruch.Widget()));
    const int64_t collected = NowNs();
    if (form.Process.Running()) Fail("Abort left the terminal running");
    DrainGtk();

    // The floor: the same stand-in started the same way and ended by hand, from this process.
    const int64_t fork_at = NowNs();
    const pid_t pid = BareStart(terminal.c_str());
    const int64_t bare_exec = ReadStamp(stamps[0]);
    const int64_t kill_at = NowNs();
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    const int64_t bare_collected = NowNs();

    if (i < warm_up) continue;
    result.start_ms.push_back(Ms(exec - click));
    result.abort_ms.push_back(Ms(collected - abort_click));
    result.bare_start_ms.push_back(Ms(bare_exec - fork_at));
    result.bare_abort_ms.push_back(Ms(bare_collected - kill_at));
  }
  close(stamps[0]);
  close(stamps[1]);
  unsetenv("KESTROVA_BENCH_STAMP_FD");
  return result;
}

// A long command as users paste them: many words, some quoted.
std::string LongCommand(size_t length) {
  std::string command;
  for (int i = 0; command.size() < length; ++i) {
    command += "sudo snap install 'paket-" + std::to_string(i) + "' --channel=latest/stable && ";
  }
  command.resize(length);
  return command;
}

struct Writes {
  std::vector<double> ours_ms, bare_ms;
};

Writes WriteScripts(int count) {
  const std::string command = LongCommand(60000);
  // The same bytes, written the cheapest way the contract allows: one write, then rename.
  const std::string text = "#!/bin/bash\n# 03.10.2014 - Freiheit   ><>\n"
                           "echo Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\n"
                           "echo Befehl: " + ShellQuote(command) + "\necho\neval -- " +
                           ShellQuote(command) +
                           "\necho\necho Ende Skript Kestrova.sh - Danke für die Benutzung!\n";
  Writes result;
  for (int i = 0; i < count + 10; ++i) {
    const int64_t start = NowNs();
    WriteRunScript(command);
    const int64_t written = NowNs();

    char name[] = "/tmp/.kestrova-bench-bare.XXXXXX";
    const int fd = mkostemp(name, O_CLOEXEC);
    if (fd < 0 || fchmod(fd, 0700) != 0 ||
        write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        close(fd) != 0 || rename(name, "/tmp/kestrova-bench-bare.sh") != 0) {
      Fail("cannot write the bare script");
    }
    const int64_t bare = NowNs();
    if (i < 10) continue;
    result.ours_ms.push_back(Ms(written - start));
    result.bare_ms.push_back(Ms(bare - written));
  }
  if (ReadText(kScriptPath) != text) Fail("the script differs from the expected text");
  unlink("/tmp/kestrova-bench-bare.sh");
  return result;
}

// --- The table ------------------------------------------------------------------------------------

struct Row {
  std::string what, target, ours, baseline, ratio;
  bool met;
  bool is_target = true;  // false for a row that only explains the one above
};

std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

std::string Ratio(double ours, double baseline) {
  return baseline > 0 ? Fixed(ours / baseline, 2) : "-";
}

struct Options {
  std::string program, baseline, terminal_dir, terminal;
  int runs = 61;  // on a virtual machine a median of 15 moved by 0.1 and more from run to run
  int idle_seconds = 10;
  int cycles = 200;
  int writes = 200;
  bool instructions = true;  // count start-up instructions with callgrind too
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--program") options.program = value;
    else if (flag == "--baseline") options.baseline = value;
    else if (flag == "--terminal-dir") options.terminal_dir = value;
    else if (flag == "--runs") options.runs = std::stoi(value);
    else if (flag == "--idle-seconds") options.idle_seconds = std::stoi(value);
    else if (flag == "--cycles") options.cycles = std::stoi(value);
    else if (flag == "--writes") options.writes = std::stoi(value);
    else if (flag == "--instructions") options.instructions = value != "no";
    else Fail("unknown option " + flag);
  }
  if (options.program.empty() || options.baseline.empty() || options.terminal_dir.empty()) {
    Fail("usage: kestrova_bench --program KESTROVA --baseline BASELINE --terminal-dir DIR "
         "[--runs N] [--idle-seconds S] [--cycles N] [--writes N] [--instructions yes|no]");
  }
  options.terminal = options.terminal_dir + "/xterm";
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  const std::string load_before = LoadAverage();
  // Whatever the programs leave behind (Kestrova's mode change) is handed here and collected.
  prctl(PR_SET_CHILD_SUBREAPER, 1);

  std::vector<Row> rows;
  {
    Watcher watcher;
    std::vector<double> ours_ms, base_ms, plain_ms, ours_kib, base_kib, plain_kib;
    // One round first to fill the caches of the disk, the X server and fontconfig.
    StartOnce(watcher, options.program);
    StartOnce(watcher, options.baseline);
    StartOnce(watcher, options.baseline, "--plain");
    for (int i = 0; i < options.runs; ++i) {
      // Alternating, each round in another order, so that drift hits all alike.
      for (int k = 0; k < 3; ++k) {
        const int which = (i + k) % 3;
        const StartupRun run =
            which == 0   ? StartOnce(watcher, options.program)
            : which == 1 ? StartOnce(watcher, options.baseline)
                         : StartOnce(watcher, options.baseline, "--plain");
        (which == 0 ? ours_ms : which == 1 ? base_ms : plain_ms).push_back(run.map_ms);
        (which == 0 ? ours_kib : which == 1 ? base_kib : plain_kib)
            .push_back(static_cast<double>(run.peak_kib));
      }
    }
    const double om = Median(ours_ms), bm = Median(base_ms), pm = Median(plain_ms);
    rows.push_back({"start-up: exec to first map (median of " + std::to_string(options.runs) + ")",
                    "ratio <= 1.05", Fixed(om, 1) + " ms", Fixed(bm, 1) + " ms", Ratio(om, bm),
                    om <= 1.05 * bm});
    rows.push_back({"  the same, against the bare window in the theme's font and colours",
                    "-", Fixed(om, 1) + " ms", Fixed(pm, 1) + " ms", Ratio(om, pm), true, false});
    const double ok = Median(ours_kib), bk = Median(base_kib), pk = Median(plain_kib);
    rows.push_back({"peak resident memory (median)", "ratio <= 1.05", Fixed(ok / 1024, 1) + " MiB",
                    Fixed(bk / 1024, 1) + " MiB", Ratio(ok, bk), ok <= 1.05 * bk});
    rows.push_back({"  the same, against the bare window in the theme's font and colours", "-",
                    Fixed(ok / 1024, 1) + " MiB", Fixed(pk / 1024, 1) + " MiB", Ratio(ok, pk), true,
                    false});

    gchar* valgrind = g_find_program_in_path("valgrind");
    if (options.instructions && valgrind == nullptr) {
      std::fprintf(stderr, "kestrova_bench: no valgrind, so no instruction counts\n");
    }
    if (options.instructions && valgrind != nullptr) {
      const double oi = CountInstructions(watcher, options.program, nullptr);
      const double bi = CountInstructions(watcher, options.baseline, nullptr);
      const double pi = CountInstructions(watcher, options.baseline, "--plain");
      if (oi > 0 && bi > 0 && pi > 0) {
        rows.push_back({"start-up: instructions until mapped and drawn (callgrind)", "ratio <= 1.05",
                        Fixed(oi / 1e6, 1) + " M", Fixed(bi / 1e6, 1) + " M", Ratio(oi, bi),
                        oi <= 1.05 * bi});
        rows.push_back({"  the same, against the bare window in the theme's font and colours", "-",
                        Fixed(oi / 1e6, 1) + " M", Fixed(pi / 1e6, 1) + " M", Ratio(oi, pi), true,
                        false});
      }
    }

    g_free(valgrind);

    const IdleRun ours = IdleOnce(watcher, options.program, options.idle_seconds);
    const IdleRun base = IdleOnce(watcher, options.baseline, options.idle_seconds);
    const std::string span = std::to_string(options.idle_seconds) + " s";
    rows.push_back({"idle: context switches, all threads, " + span, "<= 1",
                    std::to_string(ours.switches) + " (" + std::to_string(ours.threads) +
                        " thread" + (ours.threads == 1 ? "" : "s") + ")",
                    std::to_string(base.switches) + " (" + std::to_string(base.threads) +
                        " thread" + (base.threads == 1 ? "" : "s") + ")",
                    Ratio(ours.switches, base.switches), ours.switches <= 1});
    rows.push_back({"idle: CPU time, " + span, "no timer, no polling", Fixed(ours.cpu_ms, 3) + " ms",
                    Fixed(base.cpu_ms, 3) + " ms", Ratio(ours.cpu_ms, base.cpu_ms),
                    ours.switches <= 1});
  }

  // As the program starts: the toolkit sets itself up (tooltips, backend) in Initialize.
  TApplication application;
  application.SetTitle(kApplicationTitle);
  if (!application.Initialize(&argc, &argv)) Fail("cannot open the X display");
  auto* form = application.CreateForm<TFormKestrova>();
  form->Show();
  while (!gtk_widget_get_mapped(GTK_WIDGET(form->Window()))) gtk_main_iteration();
  DrainGtk();

  const Cycles cycles = StartAndAbort(*form, options.terminal_dir, options.terminal, options.cycles);
  const std::string of_cycles = " (median of " + std::to_string(options.cycles) + ")";
  const double start = Median(cycles.start_ms), bare_start = Median(cycles.bare_start_ms);
  rows.push_back({"Start: click to the terminal's execve" + of_cycles, "< 2 ms",
                  Fixed(start, 3) + " ms", Fixed(bare_start, 3) + " ms (vfork, execve)",
                  Ratio(start, bare_start), start < 2});
  const double abort = Median(cycles.abort_ms), bare_abort = Median(cycles.bare_abort_ms);
  rows.push_back({"Abort: click until the terminal is collected" + of_cycles, "< 20 ms",
                  Fixed(abort, 3) + " ms", Fixed(bare_abort, 3) + " ms (kill, waitpid)",
                  Ratio(abort, bare_abort), abort < 20});

  const Writes writes = WriteScripts(options.writes);
  const double write = Median(writes.ours_ms), bare_write = Median(writes.bare_ms);
  rows.push_back({"script for a 60,000-character command (median of " +
                      std::to_string(options.writes) + ")",
                  "< 1 ms", Fixed(write, 3) + " ms", Fixed(bare_write, 3) + " ms (one write)",
                  Ratio(write, bare_write), write < 1});

  std::printf("GTK %u.%u.%u; load average (1, 5, 15 min) %s at the start, %s at the end; "
              "%ld CPUs\n\n",
              gtk_major_version, gtk_minor_version, gtk_micro_version, load_before.c_str(),
              LoadAverage().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("| measure | target | Kestrova | baseline | ratio | met |\n");
  std::printf("|---|---|---|---|---|---|\n");
  bool all_met = true;
  for (const Row& row : rows) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", row.what.c_str(), row.target.c_str(),
                row.ours.c_str(), row.baseline.c_str(), row.ratio.c_str(),
                !row.is_target ? "-" : row.met ? "yes" : "no");
    all_met = all_met && row.met;
  }
  std::fflush(stdout);
  // The window and its terminal are gone with the process; nothing is left to end.
  std::_Exit(all_met ? 0 : 2);
}
