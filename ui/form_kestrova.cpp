/*
 * Builds the main window's command panel from one table of control rows and wires each row's
 * handler. The constructor fills rows_ from Rows() first, since both BuildPanel and
 * ConnectHandlers walk it. BuildPanel places, labels and hints every control, then derives the Tab
 * order from the rows' tab positions. ConnectHandlers turns each row's member-function pointer
 * into that control's event.
 */
#include "ui/form_kestrova.h"

#include <algorithm>

#include "ui/texts.h"

TFormKestrova* FormKestrova = nullptr;

namespace {

constexpr int kClientWidth = 894;
constexpr int kClientHeight = 458;

}  // namespace

// Rows() only binds references to the control members, which the header declares before rows_; the
// panel itself is built afterwards in the body.
TFormKestrova::TFormKestrova(TApplication& application)
    : TForm(application, "FormKestrova"), rows_(Rows()) {
  SetCaption(kWindowCaption);
  SetClientSize(kClientWidth, kClientHeight);
  BuildPanel();
  ConnectHandlers();
  OnCreate = [this] { FormCreate(); };
}

std::vector<TFormKestrova::TControlRow> TFormKestrova::Rows() {
  using K = TKind;
  using F = TFormKestrova;
  // Creation order, which is also the stacking order.
  return {
      {BitBtnStart, K::kButton, 80, 384, 112, 25, kStartCaption, kStartCaption, nullptr, 0,
       &F::BitBtnStartClick, nullptr},
      {LabelBefehl, K::kLabel, 24, 344, -1, -1, kBefehlCaption, nullptr, nullptr, -1, nullptr,
       nullptr},
      {EditBefehl, K::kField, 80, 344, 640, 23, kRefreshCommand, kBefehlHint, kBefehlCaption, 1,
       nullptr, nullptr},
      {EditRemove, K::kField, 240, 120, 208, 23, kRemoveCommand, kRemoveHint, kRemoveName, 2,
       &F::EditRemoveChange, nullptr},
      {ButtonAbbruch, K::kButton, 608, 384, 112, 25, kAbbruchCaption, kAbbruchHint, nullptr, 3,
       &F::ButtonAbbruchClick, nullptr},
      {MemoAnleitung, K::kMemo, 464, 25, 376, 248, nullptr, nullptr, kAnleitungName, 4, nullptr,
       nullptr},
      {EditFind, K::kField, 240, 160, 208, 23, kFindCommand, kFindHint, kFindName, 5,
       &F::EditFindChange, nullptr},
      {EditInstall, K::kField, 24, 120, 208, 23, kInstallCommand, kInstallHint, kInstallName, 6,
       &F::EditInstallChange, nullptr},
      {ButtonList, K::kButton, 24, 80, 208, 25, kListCommand, kListHint, nullptr, 7,
       &F::ButtonListClick, nullptr},
      {ButtonChanges, K::kButton, 240, 80, 208, 25, kChangesCommand, kChangesHint, nullptr, 8,
       &F::ButtonChangesClick, nullptr},
      {ButtonPlatz, K::kButton, 24, 200, 208, 25, kPlatzCommand, kPlatzHint, nullptr, 9,
       &F::ButtonPlatzClick, nullptr},
      {ButtonRefresh, K::kButton, 24, 160, 208, 25, kRefreshCommand, kRefreshHint, nullptr, 10,
       &F::ButtonRefreshClick, nullptr},
      {ButtonPlatzGesamt, K::kButton, 240, 200, 208, 25, kPlatzGesamtCommand, kPlatzGesamtHint,
       nullptr, 11, &F::ButtonPlatzGesamtClick, nullptr},
      {ButtonLoeschen, K::kButton, 24, 288, 696, 25, kLoeschenCommand, kLoeschenHint, nullptr, 12,
       &F::ButtonLoeschenClick, nullptr},
      {EditRemoveNummer, K::kField, 24, 248, 424, 23, kRemoveNummerCommand, kRemoveNummerHint,
       kRemoveNummerName, 13, &F::EditRemoveNummerChange, nullptr},
      // Its caption names the page; the command opens it.
      {ButtonInternet, K::kButton, 24, 24, 424, 25, kInternetCaption, kInternetHint, nullptr, 14,
       &F::ButtonInternetClick, kInternetCommand},
  };
}

void TFormKestrova::BuildPanel() {
  // The font first: GTK styles each widget when it is realised, by the rc styles known then.
  PanelComputer.SetFont("Arial 13px");
  PanelComputer.SetColor(clMoneyGreen);
  PanelComputer.SetParent(*this);
  PanelComputer.SetBounds(16, 0, 864, 432);

  std::vector<const TControlRow*> tab_rows;
  for (const TControlRow& row : rows_) {
    row.control.SetParent(PanelComputer);
    row.control.SetBounds(row.left, row.top, row.width, row.height);
    // A null text keeps the control's own text; the memo gets its lines below instead.
    if (row.text != nullptr) row.control.SetText(row.text);
    if (row.hint != nullptr) row.control.SetHint(row.hint);
    // A null name leaves the caption to name the control.
    if (row.name != nullptr) row.control.SetAccessibleName(row.name);
    // The cast relies on the kind matching the control's real type: only the kField rows are TEdit
    // members.
    if (row.kind == TKind::kField) {
      static_cast<TEdit&>(row.control).SetTooLongNotice(TooLongNotice(kEditMaxBytes));
    }
    // A position of -1 keeps a row out of the Tab order; here that is only LabelBefehl.
    if (row.tab_position >= 0) tab_rows.push_back(&row);
  }
  LabelBefehl.SetLabelFor(EditBefehl);
  ButtonAbbruch.SetEnabled(false);
  MemoAnleitung.SetLines(kAnleitungLines);
  MemoAnleitung.SetColor(clCream);
  ButtonInternet.SetColor(clMoneyGreen);

  // The sort is ascending by tab_position, so BitBtnStart (0) comes first, EditBefehl (1) next and
  // ButtonInternet (14) last. The positions are all distinct, so the unstable sort cannot swap any
  // two rows.
  std::sort(tab_rows.begin(), tab_rows.end(), [](const TControlRow* a, const TControlRow* b) {
    return a->tab_position < b->tab_position;
  });
  std::vector<TControl*> tab_order;
  tab_order.reserve(tab_rows.size());
  for (const TControlRow* row : tab_rows) tab_order.push_back(&row->control);
  PanelComputer.SetTabOrder(tab_order);
}

void TFormKestrova::ConnectHandlers() {
  // Texts are set before this, so that setting them selects nothing.
  for (const TControlRow& row : rows_) {
    if (row.handler == nullptr) continue;
    // The member pointer is copied into the lambda by value. `this` is the form, which owns the
    // controls that hold the event.
    const TNotifyEvent event = [this, handler = row.handler](TControl& sender) {
      (this->*handler)(sender);
    };
    // A field runs its handler both when its text changes and when it is clicked. Every other row
    // with a handler is a kButton row.
    if (row.kind == TKind::kField) {
      static_cast<TEdit&>(row.control).OnChange = event;
      static_cast<TEdit&>(row.control).OnClick = event;
    } else {
      static_cast<TButton&>(row.control).OnClick = event;
    }
  }
}

// Writes to the status bar's first panel, index 0.
void TFormKestrova::WriteStatus(const std::string& text) { StatusBar.SetPanelText(0, text); }
