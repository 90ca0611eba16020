// /tmp/Kestrova.sh is one path for everybody who shares a /tmp. The tests replace it, so they run
// only where /tmp is a directory of their own (scripts/test.sh gives them one), and even there
// the guard puts back exactly what stood at the path.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

// Whether /tmp here is another directory than the one the machine's first process (pid 1) sees
// at /tmp: a mount namespace of its own with a fresh /tmp, as scripts/test.sh and
// scripts/bench.sh make. False whenever that cannot be told, so nothing of the machine's is
// taken for the tests'.
bool TmpIsPrivate();
// Whether /tmp here is another directory than the one process `other` sees at /tmp.
bool TmpDiffersFrom(pid_t other);
// Why a test that replaces /tmp/Kestrova.sh skips, "" where it may run.
std::string ScriptPathSkipReason();

// Saves what stands at /tmp/Kestrova.sh (nothing, or a regular file's bytes, owner, group and
// mode) and puts exactly that back when it goes out of scope.
class ScriptPathGuard {
 public:
  ScriptPathGuard();
  ~ScriptPathGuard();
  ScriptPathGuard(const ScriptPathGuard&) = delete;
  ScriptPathGuard& operator=(const ScriptPathGuard&) = delete;

 private:
  struct Saved {
    std::string bytes;
    uid_t owner{};
    gid_t group{};
    mode_t mode{};
  };
  std::optional<Saved> saved_;
};
