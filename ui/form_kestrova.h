// The main window: the command panel, the status bar and the process that runs the terminal.
// Its handlers do all the work.
#pragma once

#include <cstdint>
#include <vector>

#include "exec/process.h"
#include "exec/terminal_session.h"
#include "toolkit/button.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/memo.h"
#include "toolkit/panel.h"
#include "toolkit/status_bar.h"

class TFormKestrova : public TForm {
 public:
  explicit TFormKestrova(TApplication& application);

  TBitBtn BitBtnStart{"BitBtnStart"};
  TButton ButtonInternet{"ButtonInternet"};
  TButton ButtonList{"ButtonList"};
  TButton ButtonAbbruch{"ButtonAbbruch"};
  TButton ButtonChanges{"ButtonChanges"};
  TButton ButtonLoeschen{"ButtonLoeschen"};
  TButton ButtonPlatz{"ButtonPlatz"};
  TButton ButtonPlatzGesamt{"ButtonPlatzGesamt"};
  TButton ButtonRefresh{"ButtonRefresh"};
  TEdit EditInstall{"EditInstall"};
  TEdit EditRemove{"EditRemove"};
  TEdit EditBefehl{"EditBefehl"};
  TEdit EditFind{"EditFind"};
  TEdit EditRemoveNummer{"EditRemoveNummer"};
  TLabel LabelBefehl{"LabelBefehl"};
  TMemo MemoAnleitung{"MemoAnleitung"};
  TPanel PanelComputer{"PanelComputer"};
  TProcess Process;
  TStatusBar StatusBar{*this, "StatusBar"};

  // Creation (before the window is on screen): the start-up script, its mode, the first message.
  void FormCreate();

  // Presets: each puts its command into EditBefehl and names it in the status bar.
  void EditInstallChange(TControl& sender);
  void EditRemoveChange(TControl& sender);
  void EditFindChange(TControl& sender);
  void EditRemoveNummerChange(TControl& sender);
  void ButtonListClick(TControl& sender);
  void ButtonChangesClick(TControl& sender);
  void ButtonPlatzClick(TControl& sender);
  void ButtonPlatzGesamtClick(TControl& sender);
  void ButtonRefreshClick(TControl& sender);
  void ButtonLoeschenClick(TControl& sender);
  void ButtonInternetClick(TControl& sender);

  // Start writes the command into the script and opens the terminal; Abort ends the terminal.
  void BitBtnStartClick(TControl& sender);
  void ButtonAbbruchClick(TControl& sender);

 private:
  using THandler = void (TFormKestrova::*)(TControl& sender);
  enum class TKind : std::uint8_t { kButton, kField, kLabel, kMemo };
  // One control, once: what it is, where it sits, what it shows, where Tab reaches it, what it
  // does, and for a preset the command it selects (null: the control's own text is the command).
  struct TControlRow {
    TControl& control;
    TKind kind;
    int left, top, width, height;  // a label sizes itself to its text (-1)
    const char* text;              // caption or initial text
    const char* hint;
    const char* name;  // for assistive technology; null: the caption names it
    int tab_position;  // -1: not reached by Tab
    THandler handler;
    const char* command;
  };
  std::vector<TControlRow> Rows();

  void BuildPanel();
  void ConnectHandlers();
  void WriteStatus(const std::string& text);
  void SelectPreset(TControl& preset);

  std::vector<TControlRow> rows_;
  TTerminalSession session_{Process};
};

// The one window of the program.
extern TFormKestrova* FormKestrova;
