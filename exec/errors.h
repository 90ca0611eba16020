// Every error text the program raises is built here, so tests can compare whole texts.
#pragma once

#include <stdexcept>
#include <cstdint>
#include <string>

// Any failure that a handler lets escape to the error box.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed write or close of the script, with the platform's message text ("Disk Full", ...).
class InOutError : public Error {
 public:
  explicit InOutError(int error_number);
  int ErrorNumber() const { return error_number_; }

 private:
  int error_number_;
};

// The script could not be created at its path (refused, or no permission). Handlers turn it into
// the "cannot be created" notice and end the program.
class ScriptCreateError : public Error {
 public:
  explicit ScriptCreateError(int error_number);
  int ErrorNumber() const { return error_number_; }

 private:
  int error_number_;
};

// The platform's text for an input/output error number: "Disk Full", "Access denied", ...,
// "Unknown Run-Time error : 123" for anything else.
std::string InOutErrorText(int error_number);

Error ExecutableNotFound(const std::string& name);  // Executable not found: "name"
Error ForkFailed();                                 // Failed to Fork process

// The steps of a started child between its fork and its exec, each of which can fail.
enum class ChildStep : std::uint8_t { kResetSignals, kRestoreMask, kExecute };
// Failed to execute "name": <strerror>, and for a step before the exec that step in brackets.
Error ExecFailed(const std::string& name, int error_number, ChildStep step = ChildStep::kExecute);


// The turn at the script did not come in time: another window's terminal has not read it yet.
Error ScriptBusy();
// There is no file only this user can lock for the turn at the script.
Error ScriptLockUnavailable();
// The script cannot be run where it lies: `noexec` when its file system forbids running
// programs, else `error_number` from the check names why.
Error ScriptNotExecutable(const std::string& path, bool noexec, int error_number);
