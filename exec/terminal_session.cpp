#include "exec/terminal_session.h"

#include "exec/script_file.h"
#include "exec/script_lock.h"

std::string TerminalCommandLine(const std::string& script_path) {
  // The directory and name apart, as "/tmp/./Kestrova.sh": that is how the terminal's shell
  // sees the script started.
  const size_t slash = script_path.rfind('/');
  const std::string dir = script_path.substr(0, slash + 1);
  return "xterm -hold -sb -right -geometry 180x50 -e " + dir + "./" + script_path.substr(slash + 1);
}

std::string ModeChangeCommandLine(const std::string& script_path) {
  return "chmod 700 " + script_path;
}

void TTerminalSession::StartModeChange() {
  Run(Kind::kModeChange, ModeChangeCommandLine(ScriptFile.Path()));
}

void TTerminalSession::StartTerminal() {
  LetGo();
  const std::string& path = ScriptFile.Path();
  // A terminal would only say "Permission denied" and leave the window saying it started.
  CheckScriptExecutable(path);
  // From here on every open of the script is the terminal's.
  ScriptLock.WatchOpens(path);
  Run(Kind::kTerminal, TerminalCommandLine(path));
  ScriptLock.HandOver(process_.ProcessId());
}

void TTerminalSession::Abort() { process_.Deactivate(); }

void TTerminalSession::LetGo() {
  // Activating while a child runs would silently start nothing.
  if (process_.Running() &&
      (last_started_ != Kind::kModeChange || !process_.WaitOnExit(mode_change_bound_))) {
    process_.Release();
  }
}

void TTerminalSession::Run(Kind kind, const std::string& command_line) {
  LetGo();
  process_.SetCommandLine(command_line);
  last_started_ = kind;
  process_.Activate();
}
