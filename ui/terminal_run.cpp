// Creation, Start and Abort: the window's handlers that write the script and run the terminal.
#include "exec/errors.h"
#include "exec/script_file.h"
#include "exec/script_lock.h"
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
    // Another window need not wait for the notice.
    ScriptLock.Unlock();
    ShowNotice(kScriptNotCreatedNotice);
    application.Terminate();
  }
}

// Until the terminal has opened the script, another window's write waits; this tells it when.
void WatchHandOver(TApplication& application) {
  if (ScriptLock.Descriptor() < 0) return;
  application.WatchReadable(ScriptLock.Descriptor(), [number = ScriptLock.HandOverNumber()] {
    return ScriptLock.Settle(number);
  });
}

}  // namespace

void TFormKestrova::FormCreate() {
  {
    // The start-up form replaces the script too, so it waits for its turn like Start.
    TScriptTurn turn(ScriptFile.Path());
    WriteScriptOrEnd(Application(), [] { WriteStartupScript(); });
  }
  session_.StartModeChange();
  WriteStatus(kStartupMessage);
}

void TFormKestrova::BitBtnStartClick(TControl&) {
  const std::string command = EditBefehl.Text();
  if (command.empty()) {
    ShowTitledNotice(kNoCommandNotice);
    FormCreate();
    return;
  }
  TScriptTurn turn(ScriptFile.Path());
  WriteScriptOrEnd(Application(), [&] { WriteRunScript(command); });
  ButtonAbbruch.SetEnabled(true);
  BitBtnStart.SetEnabled(false);
  session_.StartTerminal();
  WatchHandOver(Application());
  WriteStatus(kStartedMessage);
}

void TFormKestrova::ButtonAbbruchClick(TControl&) {
  session_.Abort();
  BitBtnStart.SetEnabled(true);
  ButtonAbbruch.SetEnabled(false);
  WriteStatus(kAbortMessage);
}
