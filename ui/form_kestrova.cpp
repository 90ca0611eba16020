#include "ui/form_kestrova.h"

#include "ui/texts.h"

TFormKestrova* FormKestrova = nullptr;

namespace {

constexpr int kClientWidth = 894;
constexpr int kClientHeight = 458;

}  // namespace

TFormKestrova::TFormKestrova(TApplication& application) : TForm(application, "FormKestrova") {
  SetCaption(kWindowCaption);
  SetClientSize(kClientWidth, kClientHeight);
  BuildPanel();
  ConnectHandlers();
  OnCreate = [this] { FormCreate(); };
}

void TFormKestrova::BuildPanel() {
  // The font first: GTK styles each widget when it is realised, by the rc styles known then.
  PanelComputer.SetFont("Arial 13px");
  PanelComputer.SetColor(clMoneyGreen);
  PanelComputer.SetParent(*this);
  PanelComputer.SetBounds(16, 0, 864, 432);

  struct Placement {
    TControl& control;
    int left, top, width, height;
    const char* text;  // caption or initial text; for a preset, its command
    const char* hint;
  };
  // Creation order, which is also the stacking order. A label sizes itself to its text.
  const Placement placements[] = {
      {BitBtnStart, 80, 384, 112, 25, kStartCaption, kStartCaption},
      {LabelBefehl, 24, 344, -1, -1, kBefehlCaption, nullptr},
      {EditBefehl, 80, 344, 640, 23, kRefreshCommand, kBefehlHint},
      {EditRemove, 240, 120, 208, 23, kRemoveCommand, kRemoveHint},
      {ButtonAbbruch, 608, 384, 112, 25, kAbbruchCaption, kAbbruchHint},
      {MemoAnleitung, 464, 25, 376, 248, nullptr, nullptr},
      {EditFind, 240, 160, 208, 23, kFindCommand, kFindHint},
      {EditInstall, 24, 120, 208, 23, kInstallCommand, kInstallHint},
      {ButtonList, 24, 80, 208, 25, kListCommand, kListHint},
      {ButtonChanges, 240, 80, 208, 25, kChangesCommand, kChangesHint},
      {ButtonPlatz, 24, 200, 208, 25, kPlatzCommand, kPlatzHint},
      {ButtonRefresh, 24, 160, 208, 25, kRefreshCommand, kRefreshHint},
      {ButtonPlatzGesamt, 240, 200, 208, 25, kPlatzGesamtCommand, kPlatzGesamtHint},
      {ButtonLoeschen, 24, 288, 696, 25, kLoeschenCommand, kLoeschenHint},
      {EditRemoveNummer, 24, 248, 424, 23, kRemoveNummerCommand, kRemoveNummerHint},
      {ButtonInternet, 24, 24, 424, 25, kInternetCaption, kInternetHint},
  };
  for (const Placement& p : placements) {
    p.control.SetParent(PanelComputer);
    p.control.SetBounds(p.left, p.top, p.width, p.height);
    if (p.text != nullptr) p.control.SetText(p.text);
    if (p.hint != nullptr) p.control.SetHint(p.hint);
  }
  ButtonAbbruch.SetEnabled(false);
  MemoAnleitung.SetLines(kAnleitungLines);
  MemoAnleitung.SetColor(clCream);
  ButtonInternet.SetColor(clMoneyGreen);

  PanelComputer.SetTabOrder({&BitBtnStart, &EditBefehl, &EditRemove, &ButtonAbbruch,
                             &MemoAnleitung, &EditFind, &EditInstall, &ButtonList, &ButtonChanges,
                             &ButtonPlatz, &ButtonRefresh, &ButtonPlatzGesamt, &ButtonLoeschen,
                             &EditRemoveNummer, &ButtonInternet});
}

void TFormKestrova::ConnectHandlers() {
  // Texts are set before this, so that setting them selects nothing.
  auto bind = [this](void (TFormKestrova::*handler)(TControl&)) {
    return [this, handler](TControl& sender) { (this->*handler)(sender); };
  };
  EditInstall.OnChange = EditInstall.OnClick = bind(&TFormKestrova::EditInstallChange);
  EditRemove.OnChange = EditRemove.OnClick = bind(&TFormKestrova::EditRemoveChange);
  EditFind.OnChange = EditFind.OnClick = bind(&TFormKestrova::EditFindChange);
  EditRemoveNummer.OnChange = EditRemoveNummer.OnClick =
      bind(&TFormKestrova::EditRemoveNummerChange);
  ButtonList.OnClick = bind(&TFormKestrova::ButtonListClick);
  ButtonChanges.OnClick = bind(&TFormKestrova::ButtonChangesClick);
  ButtonPlatz.OnClick = bind(&TFormKestrova::ButtonPlatzClick);
  ButtonPlatzGesamt.OnClick = bind(&TFormKestrova::ButtonPlatzGesamtClick);
  ButtonRefresh.OnClick = bind(&TFormKestrova::ButtonRefreshClick);
  ButtonLoeschen.OnClick = bind(&TFormKestrova::ButtonLoeschenClick);
  ButtonInternet.OnClick = bind(&TFormKestrova::ButtonInternetClick);
  BitBtnStart.OnClick = bind(&TFormKestrova::BitBtnStartClick);
  ButtonAbbruch.OnClick = bind(&TFormKestrova::ButtonAbbruchClick);
}

void TFormKestrova::WriteStatus(const std::string& text) { StatusBar.SetPanelText(0, text); }
