// A temporary folder of stand-in programs, put in front of PATH while it lives.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class FakeBin {
 public:
  // `path_rest` follows the folder in PATH; by default the PATH the test started with.
  explicit FakeBin(const char* path_rest = nullptr);
  ~FakeBin();
  FakeBin(const FakeBin&) = delete;
  FakeBin& operator=(const FakeBin&) = delete;

  const std::string& Dir() const { return dir_; }
  // `name` becomes the recording stand-in terminal; `mode` as in tests/fakes/fake_terminal.cpp.
  void AddTerminal(const std::string& name, const std::string& mode = "stay");
  // `name` becomes a bash script with `body`.
  void AddScript(const std::string& name, const std::string& body);

  // What the stand-in terminal recorded.
  bool Started(const std::string& name) const;
  std::vector<std::string> Argv(const std::string& name) const;
  std::vector<std::string> Environment(const std::string& name) const;
  std::string Script(const std::string& name) const;
  pid_t Pid(const std::string& name) const;
  std::string Read(const std::string& file) const;

 private:
  std::string dir_;
  std::string old_path_;
  bool had_path_ = false;
};

// The environment of this process, as NAME=VALUE strings.
std::vector<std::string> CurrentEnvironment();
// The bytes of a file, "" when it cannot be read.
std::string ReadBytes(const std::string& path);
// Whether `pid` is a process that has not been collected (a zombie counts as gone).
bool IsAlive(pid_t pid);
