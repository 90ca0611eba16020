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

}  // namespace

void TFormKestrova::FormCreate() {
  WriteScriptOrEnd(Application(), [] { WriteStartupScript(); });
  Session.StartModeChange();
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
  Session.StartTerminal();
  WriteStatus(kStartedMessage);
}

void TFormKestrova::ButtonAbbruchClick(TControl&) {
  Session.Abort();
  BitBtnStart.SetEnabled(true);
  ButtonAbbruch.SetEnabled(false);
  WriteStatus(kAbortMessage);
}
