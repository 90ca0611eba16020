// Creation, Start and Abort: the window's handlers that write the script and run the terminal.
#include "exec/errors.h"
#include "exec/script_file.h"
#include "toolkit/application.h"
#include "toolkit/message_box.h"
#include "ui/form_kestrova.h"
#include "ui/texts.h"

namespace {

// The only failure a handler catches itself: without its script the program cannot work.
template <typename Write>
void WriteScriptOrEnd(TApplication& application, Write write) {
  try {
    write();
  } catch (const ScriptCreateError&) {
    ShowNotice(kScriptNotCreatedNotice);
    application.Terminate();
  }
}

// Runs `command_line` in the window's one process. A mode change started just before may still
// be running; activating then would silently start nothing, so it is waited for first.
void RunProcess(TProcess& process, const char* command_line) {
  if (process.Running()) process.WaitOnExit();
  process.SetCommandLine(command_line);
  process.Activate();
}

}  // namespace

void TFormKestrova::FormCreate() {
  WriteScriptOrEnd(Application(), [] { WriteStartupScript(); });
  RunProcess(Process, kModeChangeCommandLine);
  WriteStatus(kStartupMessage);
}

void TFormKestrova::BitBtnStartClick(TControl&) {
  const std::string command = EditBefehl.Text();
  if (command.empty()) {
    ShowTitledNotice(kNoCommandNotice);
    FormCreate();
    return;
  }
  WriteScriptOrEnd(Application(), [&] { WriteRunScript(command); });
  ButtonAbbruch.SetEnabled(true);
  BitBtnStart.SetEnabled(false);
  RunProcess(Process, kTerminalCommandLine);
  WriteStatus(kStartedMessage);
}

void TFormKestrova::ButtonAbbruchClick(TControl&) {
  Process.Deactivate();
  BitBtnStart.SetEnabled(true);
  ButtonAbbruch.SetEnabled(false);
  WriteStatus(kAbortMessage);
}
