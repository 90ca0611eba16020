// Watches GTK's tooltip window from events: when the pointer last moved as this process saw it,
// and when each tooltip was mapped and unmapped, with its text. Timing taken from these events
// leaves out how late the X server and the test's own loop were.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <string>
#include <vector>

class TooltipWatch {
 public:
  using Clock = std::chrono::steady_clock;
  struct Shown {
    std::string text;
    Clock::time_point moved;  // the pointer's last motion before the tooltip came up
    Clock::time_point mapped;
    Clock::time_point unmapped;  // default while it is up
  };

  TooltipWatch();
  ~TooltipWatch();
  TooltipWatch(const TooltipWatch&) = delete;
  TooltipWatch& operator=(const TooltipWatch&) = delete;

  const std::vector<Shown>& ShownSoFar() const { return shown_; }
  bool Up() const { return !shown_.empty() && shown_.back().unmapped == Clock::time_point(); }

 private:
  static void OnEvent(GdkEvent* event, gpointer self);
  static gboolean OnMap(GSignalInvocationHint*, guint, const GValue* params, gpointer self);
  static gboolean OnUnmap(GSignalInvocationHint*, guint, const GValue* params, gpointer self);

  Clock::time_point moved_;
  std::vector<Shown> shown_;
  gulong map_hook_ = 0;
  gulong unmap_hook_ = 0;
};

// Milliseconds from `from` to `to`.
long MsBetween(TooltipWatch::Clock::time_point from, TooltipWatch::Clock::time_point to);
