// Helpers for the tests: temporary directories, whole-file reads and writes, descriptors, waiting
// for a condition, this process's children, running bash, and running code in a forked child (as
// another uid, in another mount namespace).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// A fresh directory under /tmp, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/kestrova-test.XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The bytes of a file, or nothing when it cannot be opened. Never blocks on a FIFO.
inline std::optional<std::string> ReadFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(got));
  close(fd);
  return bytes;
}

inline void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    close(fd);
    throw std::runtime_error("cannot write " + path);
  }
  close(fd);
  chmod(path.c_str(), mode);
}

// The names in a directory, sorted, without . and ..
inline std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Calls `done` until it holds or `timeout` has passed, running `between` between the calls (by
// default a millisecond's sleep; the window tests run GTK's queued events there); returns
// `done()`.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10),
                      const std::function<void()>& between = {}) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (between) between();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The children of this process not yet collected, with their state letter ('Z' for a zombie,
// '?' for one that went while it was read).
inline std::map<pid_t, char> ChildStates() {
  std::map<pid_t, char> children;
  for (const std::string& task : ListDir("/proc/self/task")) {
    std::istringstream pids(ReadFile("/proc/self/task/" + task + "/children").value_or(""));
    for (pid_t pid; pids >> pid;) {
      const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
      const std::string::size_type close = stat.rfind(')');
      children[pid] = close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
    }
  }
  return children;
}

// The same children, by pid only.
inline std::set<pid_t> Children() {
  std::set<pid_t> pids;
  for (const auto& [pid, state] : ChildStates()) pids.insert(pid);
  return pids;
}

// The name the process runs under (its comm, without the line feed), "" once it is gone.
inline std::string Comm(pid_t pid) {
  std::string comm = ReadFile("/proc/" + std::to_string(pid) + "/comm").value_or("");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

inline std::vector<std::string> OpenDescriptors() {
  std::vector<std::string> fds;
  for (const std::string& name : ListDir("/proc/self/fd")) {
    char target[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target);
    fds.push_back(name + " -> " +
                  std::string(target, length > 0 ? static_cast<size_t>(length) : 0));
  }
  return fds;
}

// Runs a shell command and returns what it printed, without the final line feed.
inline std::string ShellOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

struct BashResult {
  int status = -1;  // raw wait status
  std::string out;
  std::string err;
};

// Runs `bash script` in `cwd` with stdin from /dev/null and both outputs captured.
inline BashResult RunBash(const std::string& script, const std::string& cwd) {
  const char* argv[] = {"/bin/bash", script.c_str(), nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  BashResult result;
  GError* error = nullptr;
  if (!g_spawn_sync(cwd.c_str(), const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                    nullptr, &out, &err, &result.status, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot run bash: " + message);
  }
  result.out = out;
  result.err = err;
  g_free(out);
  g_free(err);
  return result;
}

// Runs `body` in a forked child and returns what it returned, or a description of how the child
// ended otherwise. The child is killed after `timeout_seconds`, so a body that blocks shows up
// as "killed by signal 14". The child leaves with _exit and touches nothing of GTK.
inline std::string RunInChild(const std::function<std::string()>& body,
                              unsigned timeout_seconds = 20) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(report[0]);
    alarm(timeout_seconds);
    std::string text;
    try {
      text = body();
    } catch (const std::exception& e) {
      text = std::string("unexpected exception: ") + e.what();
    }
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t written = write(report[1], text.data() + done, text.size() - done);
      if (written <= 0) break;
      done += static_cast<size_t>(written);
    }
    _exit(0);
  }
  close(report[1]);
  std::string text;
  char chunk[4096];
  ssize_t got;
  while ((got = read(report[0], chunk, sizeof chunk)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return text;
}

// Whether this process may become any other user: root, and not a root mapped from an ordinary
// user in a user namespace of its own (where no other uid exists).
inline bool CanActAsOtherUsers() {
  if (geteuid() != 0) return false;
  const int fd = open("/proc/self/uid_map", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char map[128] = {};
  const ssize_t got = read(fd, map, sizeof map - 1);
  close(fd);
  unsigned long inside = 1, outside = 1, count = 0;
  return got > 0 && std::sscanf(map, "%lu %lu %lu", &inside, &outside, &count) == 3 &&
         inside == 0 && outside == 0 && count == 4294967295UL;
}

// Drops root in a forked child: no supplementary groups, every uid and gid set to `id`.
inline bool BecomeUser(uid_t id) {
  return setgroups(0, nullptr) == 0 && setresgid(id, id, id) == 0 && setresuid(id, id, id) == 0;
}

// Sets an environment variable (or unsets it for nullptr) and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace test_support
