// The preset controls: each copies its command into the command field, unchanged, and names it
// in the status bar. They start nothing.
#include <algorithm>

#include "ui/form_kestrova.h"
#include "ui/texts.h"

std::string SelectionMessage(const std::string& text) { return "Befehl \"" + text + "\" gewählt."; }

void TFormKestrova::SelectPreset(TControl& preset) {
  // A field's current text or a button's caption is the command unless its row names another.
  const std::string text = preset.Text();
  const auto row = std::find_if(rows_.begin(), rows_.end(),
                                [&](const TControlRow& r) { return &r.control == &preset; });
  EditBefehl.SetText(row != rows_.end() && row->command != nullptr ? row->command : text);
  WriteStatus(SelectionMessage(text));
}

void TFormKestrova::EditInstallChange(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::EditRemoveChange(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::EditFindChange(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::EditRemoveNummerChange(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::ButtonListClick(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::ButtonChangesClick(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::ButtonPlatzClick(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::ButtonPlatzGesamtClick(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::ButtonRefreshClick(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::ButtonLoeschenClick(TControl& sender) { SelectPreset(sender); }
void TFormKestrova::ButtonInternetClick(TControl& sender) { SelectPreset(sender); }
