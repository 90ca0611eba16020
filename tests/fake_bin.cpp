#include "tests/fake_bin.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/test_support.h"

extern char** environ;

namespace {

// Keeps only parts that end in a NUL: "a\0b\0" gives {"a","b"}, and bytes after the last NUL are
// dropped, so a half-written file yields only complete entries.
std::vector<std::string> SplitNul(const std::string& bytes) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = bytes.find('\0', start)) != std::string::npos;
       start = end + 1) {
    parts.push_back(bytes.substr(start, end - start));
  }
  return parts;
}

}  // namespace

FakeBin::FakeBin(const char* path_rest) {
  char pattern[] = "/tmp/kestrova-fakebin-XXXXXX";
  dir_ = mkdtemp(pattern);
  const char* path = std::getenv("PATH");
  had_path_ = path != nullptr;
  old_path_ = path != nullptr ? path : "";
  std::string rest = path_rest != nullptr ? path_rest : old_path_;
  // An empty rest makes PATH the folder alone, since a trailing colon would add the current
  // directory to the search.
  setenv("PATH", (dir_ + (rest.empty() ? "" : ":" + rest)).c_str(), 1);
}

FakeBin::~FakeBin() {
  if (had_path_) {
    setenv("PATH", old_path_.c_str(), 1);
  } else {
    unsetenv("PATH");
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void FakeBin::AddTerminal(const std::string& name, const std::string& mode) {
  std::filesystem::create_symlink(KESTROVA_FAKE_TERMINAL, dir_ + "/" + name);
  // One mode file serves the whole folder, so every terminal added here behaves alike and a later
  // call overwrites the mode.
  std::ofstream(dir_ + "/mode") << mode;
}

void FakeBin::AddScript(const std::string& name, const std::string& body) {
  std::string path = dir_ + "/" + name;
  std::ofstream(path) << "#!/bin/bash\n" << body << "\n";
  chmod(path.c_str(), 0755);
}

bool FakeBin::Started(const std::string& name) const {
  return access((dir_ + "/" + name + ".started").c_str(), F_OK) == 0;
}

std::vector<std::string> FakeBin::Argv(const std::string& name) const {
  return SplitNul(Read(name + ".argv"));
}

std::vector<std::string> FakeBin::Environment(const std::string& name) const {
  return SplitNul(Read(name + ".env"));
}

std::string FakeBin::Script(const std::string& name) const { return Read(name + ".script"); }

pid_t FakeBin::Pid(const std::string& name) const {
  std::string pid = Read(name + ".pid");
  return pid.empty() ? 0 : static_cast<pid_t>(std::stol(pid));
}

std::string FakeBin::Read(const std::string& file) const { return ReadBytes(dir_ + "/" + file); }

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

std::string ReadBytes(const std::string& path) { return test_support::ReadFile(path).value_or(""); }

bool IsAlive(pid_t pid) {
  std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return false;
  std::string::size_type close = stat.rfind(')');
  // The state letter sits two past the last ')', because the command name in parentheses may
  // itself hold ')' or spaces. 'Z' is a zombie, and an unreadable file means a process already
  // collected.
  return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
}
