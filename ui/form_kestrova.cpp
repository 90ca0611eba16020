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
    const char* hint;
  };
  // Creation order, which is also the stacking order.
  const Placement placements[] = {
      {BitBtnStart, 80, 384, 112, 25, kStartCaption},
      {LabelBefehl, 24, 344, -1, -1, nullptr},
      {EditBefehl, 80, 344, 640, 23, kBefehlHint},
      {EditRemove, 240, 120, 208, 23, kRemoveHint},
      {ButtonAbbruch, 608, 384, 112, 25, kAbbruchHint},
      {MemoAnleitung, 464, 25, 376, 248, nullptr},
      {EditFind, 240, 160, 208, 23, kFindHint},
      {EditInstall, 24, 120, 208, 23, kInstallHint},
      {ButtonList, 24, 80, 208, 25, kListHint},
      {ButtonChanges, 240, 80, 208, 25, kChangesHint},
      {ButtonPlatz, 24, 200, 208, 25, kPlatzHint},
      {ButtonRefresh, 24, 160, 208, 25, kRefreshHint},
      {ButtonPlatzGesamt, 240, 200, 208, 25, kPlatzGesamtHint},
      {ButtonLoeschen, 24, 288, 696, 25, kLoeschenHint},
      {EditRemoveNummer, 24, 248, 424, 23, kRemoveNummerHint},
      {ButtonInternet, 24, 24, 424, 25, kInternetHint},
  };
  for (const Placement& p : placements) {
    p.control.SetParent(PanelComputer);
    p.control.SetBounds(p.left, p.top, p.width, p.height);
    if (p.hint != nullptr) p.control.SetHint(p.hint);
  }

  BitBtnStart.SetCaption(kStartCaption);
  LabelBefehl.SetCaption(kBefehlCaption);
  EditBefehl.SetText(kRefreshCommand);
  EditRemove.SetText(kRemoveCommand);
  ButtonAbbruch.SetCaption(kAbbruchCaption);
  ButtonAbbruch.SetEnabled(false);
  MemoAnleitung.SetLines(kAnleitungLines);
  MemoAnleitung.SetColor(clCream);
  EditFind.SetText(kFindCommand);
  EditInstall.SetText(kInstallCommand);
  ButtonList.SetCaption(kListCommand);
  ButtonChanges.SetCaption(kChangesCommand);
  ButtonPlatz.SetCaption(kPlatzCommand);
  ButtonRefresh.SetCaption(kRefreshCommand);
  ButtonPlatzGesamt.SetCaption(kPlatzGesamtCommand);
  ButtonLoeschen.SetCaption(kLoeschenCommand);
  EditRemoveNummer.SetText(kRemoveNummerCommand);
  ButtonInternet.SetCaption(kInternetCaption);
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
