// The window's one process, without the window: the mode change after the start-up script and
// the terminal that runs the run script, both at the path ScriptFile is bound to. The window writes
// the script (exec/script_file.h) and drives Start and Abort through this.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "exec/process.h"

// "xterm -hold -sb -right -geometry 180x50 -e /tmp/./Kestrova.sh" for /tmp/Kestrova.sh.
std::string TerminalCommandLine(const std::string& script_path);
// "chmod 700 /tmp/Kestrova.sh" for /tmp/Kestrova.sh.
std::string ModeChangeCommandLine(const std::string& script_path);

class TTerminalSession {
 public:
  // How long a start waits for the mode change before it: chmod takes milliseconds.
  static constexpr std::chrono::milliseconds kModeChangeBound{5000};

  // `mode_change_bound` is kModeChangeBound everywhere but in tests, which need not wait 5 s
  // to see a mode change that does not end let go.
  explicit TTerminalSession(TProcess& process,
                            std::chrono::milliseconds mode_change_bound = kModeChangeBound)
      : process_(process), mode_change_bound_(mode_change_bound) {}

  // Start the mode change or the terminal. Throws Error as TProcess::Activate. What still runs
  // is waited for only when it is the mode change, and only for the bound; anything else
  // (a terminal Abort could not end) is released, never waited for.
  void StartModeChange();
  // Also throws ScriptNotExecutable, before anything starts, when the script cannot run where it
  // lies. A turn at the script held by ScriptLock goes to the terminal once it runs.
  void StartTerminal();
  // Ends the terminal (TProcess::Deactivate).
  void Abort();

 private:
  enum class Kind : std::uint8_t { kModeChange, kTerminal };
  // Waits for a mode change still running (at most the bound), releases anything else.
  void LetGo();
  void Run(Kind kind, const std::string& command_line);

  TProcess& process_;
  std::chrono::milliseconds mode_change_bound_;
  Kind last_started_ = Kind::kModeChange;  // what the process started last
};
