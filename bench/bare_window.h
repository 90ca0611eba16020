// What the bare windows (bench/baseline_gtk*.cpp) show: Kestrova's main window without its
// logic. The same controls, in the program's creation order (so that the same control takes the
// focus), places, sizes and texts; the panel's font and colours are each toolkit's own business.
#pragma once

#include <string>

#include "ui/texts.h"

enum class TBareKind { kButton, kLabel, kField, kMemo };

struct TBareControl {
  TBareKind kind;
  int left, top, width, height;
  const char* text;  // the memo's come from kAnleitungLines
  const char* name;  // for the controls that a style picks out, else nullptr
  bool enabled;
};

inline constexpr int kBareClientWidth = 894;
inline constexpr int kBareClientHeight = 458;
// The panel in the client area.
inline constexpr int kBarePanelLeft = 16, kBarePanelTop = 0;
inline constexpr int kBarePanelWidth = 864, kBarePanelHeight = 432;

inline constexpr char kBarePanelName[] = "PanelComputer";
inline constexpr char kBareMemoName[] = "MemoAnleitung";
inline constexpr char kBareStoreButtonName[] = "ButtonInternet";
inline constexpr char kBarePanelFont[] = "Arial 13px";
// Money green (the panel and the store button) and cream (the memo), as red, green, blue.
inline constexpr unsigned char kBareGreen[] = {192, 220, 192};
inline constexpr unsigned char kBareCream[] = {255, 251, 240};

inline constexpr TBareControl kBareControls[] = {
    {TBareKind::kButton, 80, 384, 112, 25, kStartCaption, nullptr, true},
    {TBareKind::kLabel, 24, 344, -1, -1, kBefehlCaption, nullptr, true},
    {TBareKind::kField, 80, 344, 640, 23, kRefreshCommand, nullptr, true},
    {TBareKind::kField, 240, 120, 208, 23, kRemoveCommand, nullptr, true},
    {TBareKind::kButton, 608, 384, 112, 25, kAbbruchCaption, nullptr, false},
    {TBareKind::kMemo, 464, 25, 376, 248, nullptr, kBareMemoName, true},
    {TBareKind::kField, 240, 160, 208, 23, kFindCommand, nullptr, true},
    {TBareKind::kField, 24, 120, 208, 23, kInstallCommand, nullptr, true},
    {TBareKind::kButton, 24, 80, 208, 25, kListCommand, nullptr, true},
    {TBareKind::kButton, 240, 80, 208, 25, kChangesCommand, nullptr, true},
    {TBareKind::kButton, 24, 200, 208, 25, kPlatzCommand, nullptr, true},
    {TBareKind::kButton, 24, 160, 208, 25, kRefreshCommand, nullptr, true},
    {TBareKind::kButton, 240, 200, 208, 25, kPlatzGesamtCommand, nullptr, true},
    {TBareKind::kButton, 24, 288, 696, 25, kLoeschenCommand, nullptr, true},
    {TBareKind::kField, 24, 248, 424, 23, kRemoveNummerCommand, nullptr, true},
    {TBareKind::kButton, 24, 24, 424, 25, kInternetCaption, kBareStoreButtonName, true},
};

inline std::string BareMemoText() {
  std::string text;
  for (size_t i = 0; i < kAnleitungLines.size(); ++i) {
    if (i > 0) text += '\n';
    text += kAnleitungLines[i];
  }
  return text;
}

// "--plain": the theme's font and colours, which shows what the panel's own cost.
inline bool BarePlain(int argc, char** argv) {
  return argc > 1 && std::string(argv[1]) == "--plain";
}
