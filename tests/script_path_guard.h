// Saves what stands at /tmp/Kestrova.sh (nothing, or a regular file's bytes and mode) and puts
// exactly that back when it goes out of scope.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

class ScriptPathGuard {
 public:
  ScriptPathGuard();
  ~ScriptPathGuard();
  ScriptPathGuard(const ScriptPathGuard&) = delete;
  ScriptPathGuard& operator=(const ScriptPathGuard&) = delete;

 private:
  struct Saved {
    std::string bytes;
    mode_t mode{};
  };
  std::optional<Saved> saved_;
};
