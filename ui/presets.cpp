// The preset controls: each copies its command into the command field, unchanged, and names it
// in the status bar. They start nothing.
#include "ui/form_kestrova.h"
#include "ui/texts.h"

std::string SelectionMessage(const std::string& text) {
  return "Befehl \"" + text + "\" gewählt.";
}

void TFormKestrova::SelectCommand(const std::string& command, const std::string& named) {
  EditBefehl.SetText(command);
  WriteStatus(SelectionMessage(named));
}

// For the fields and the six command buttons the text is the command itself.
void TFormKestrova::EditInstallChange(TControl&) { SelectCommand(EditInstall.Text(), EditInstall.Text()); }
void TFormKestrova::EditRemoveChange(TControl&) { SelectCommand(EditRemove.Text(), EditRemove.Text()); }
void TFormKestrova::EditFindChange(TControl&) { SelectCommand(EditFind.Text(), EditFind.Text()); }
void TFormKestrova::EditRemoveNummerChange(TControl&) {
  SelectCommand(EditRemoveNummer.Text(), EditRemoveNummer.Text());
}
void TFormKestrova::ButtonListClick(TControl&) { SelectCommand(ButtonList.Caption(), ButtonList.Caption()); }
void TFormKestrova::ButtonChangesClick(TControl&) {
  SelectCommand(ButtonChanges.Caption(), ButtonChanges.Caption());
}
void TFormKestrova::ButtonPlatzClick(TControl&) { SelectCommand(ButtonPlatz.Caption(), ButtonPlatz.Caption()); }
void TFormKestrova::ButtonPlatzGesamtClick(TControl&) {
  SelectCommand(ButtonPlatzGesamt.Caption(), ButtonPlatzGesamt.Caption());
}
void TFormKestrova::ButtonRefreshClick(TControl&) {
  SelectCommand(ButtonRefresh.Caption(), ButtonRefresh.Caption());
}
void TFormKestrova::ButtonLoeschenClick(TControl&) {
  SelectCommand(ButtonLoeschen.Caption(), ButtonLoeschen.Caption());
}
// The store button's caption is not its command: it names the page, the command opens it.
void TFormKestrova::ButtonInternetClick(TControl&) {
  SelectCommand(kInternetCommand, ButtonInternet.Caption());
}
